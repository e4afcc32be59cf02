#pragma once

#include "core/cloud/cloud_auth_session.h"
#include "core/cloud/cloud_config.h"
#include "core/cloud/cloud_user.h"
#include "core/http/http_request.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>

#include <chrono>
#include <memory>
#include <optional>

class HttpClient;
class ISecureStore;

// The client of the cloud authentication service (Identity Toolkit and its token service, over
// REST). It signs in, keeps the session in memory and in the secure credential store, restores it
// at the next start, and hands out ID tokens, refreshed when they are about to expire. Failures
// of the service are CloudAuthException; no credential is ever put in a message.
class CloudAuthClient final : public QObject
{
    Q_OBJECT
public:
    static inline const QString sessionKey = QStringLiteral("cloud_auth_session");
    // An ID token this close to its expiry is refreshed before use.
    static constexpr std::chrono::seconds refreshMargin{5 * 60};

    CloudAuthClient(std::shared_ptr<HttpClient> http, CloudConfig config, std::shared_ptr<ISecureStore> store,
                    QObject *parent = nullptr);

    // POST <auth>/v1/accounts:signInWithPassword?key=<apiKey>.
    QCoro::Task<CloudUser> signInWithEmailAndPassword(QString email, QString password);
    // POST <auth>/v1/accounts:signInWithCustomToken, then accounts:lookup for the uid and e-mail.
    QCoro::Task<CloudUser> signInWithCustomToken(QString token);
    // Takes the stored session as the current one, without asking the service. None when nothing
    // usable is stored or the cloud is not configured.
    QCoro::Task<std::optional<CloudUser>> restoreSession();
    std::optional<CloudUser> currentUser() const;
    // Forgets the session here and in the store.
    QCoro::Task<> signOut();
    // The current user's ID token, refreshed through <securetoken>/v1/token when forced or within
    // refreshMargin of its expiry. A refresh the service refuses for good ("user-token-expired",
    // "user-disabled") ends the session. Without a user: CloudAuthException "no-current-user".
    QCoro::Task<QString> getIdToken(bool forceRefresh = false);
    // "Authorization: Bearer <ID token>" when a user is signed in, nothing otherwise.
    QCoro::Task<HttpHeaders> authorizationHeaders();

Q_SIGNALS:
    // A user signed in, was restored, signed out, or lost the session.
    void userChanged();

private:
    void requireConfigured() const;
    // POST of a JSON or form body; failures become CloudAuthException.
    QCoro::Task<QJsonObject> call(QUrl url, HttpBody body);
    QCoro::Task<CloudAuthSession> refreshed(CloudAuthSession session);
    // Stores the session, then makes it the current one.
    QCoro::Task<CloudUser> adopt(CloudAuthSession session);
    // Ends the current session after the service refused to refresh it, if it is still current.
    QCoro::Task<> dropSession(quint64 generation);
    QUrl authUrl(const QString &method) const;
    QUrl tokenUrl() const;

    std::shared_ptr<HttpClient> m_http;
    const CloudConfig m_config;
    std::shared_ptr<ISecureStore> m_store;
    std::optional<CloudAuthSession> m_session;
    // Counts the changes of user, so that an operation that awaited meanwhile can tell that the
    // session it started from is gone.
    quint64 m_generation = 0;
};
