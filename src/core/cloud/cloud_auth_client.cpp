/*
 * Signs users in to a cloud authentication service over REST, keeps the session in memory and in a
 * secure store, and renews the ID token from the refresh token when it nears expiry. Every request
 * goes through call, which turns HTTP failures into CloudAuthException through the error mapper.
 * Sign-ins end in adopt, which writes the session to the store before publishing it. A generation
 * counter goes up on every sign-in, restore or sign-out, so an operation resumed after an await
 * can tell that the session changed meanwhile and leave the newer state alone.
 */
#include "core/cloud/cloud_auth_client.h"

#include "core/cloud/cloud_auth_error_mapper.h"
#include "core/cloud/cloud_auth_exception.h"
#include "core/cloud/cloud_not_configured_exception.h"
#include "core/cloud/cloud_service_url.h"
#include "core/http/http_client.h"
#include "core/services/i_secure_store.h"
#include "core/services/secure_store_exception.h"
#include "core/utils/uri_component.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// These method names are appended after "/v1/accounts:" by authUrl.
const QString signInWithPasswordMethod = QStringLiteral("signInWithPassword");
const QString signInWithCustomTokenMethod = QStringLiteral("signInWithCustomToken");
const QString lookupMethod = QStringLiteral("lookup");

// What the service gives when an answer leaves the lifetime out: one hour.
constexpr qint64 defaultLifetimeSeconds = 3600;

QDateTime now()
{
    return QDateTime::currentDateTimeUtc();
}

HttpBody jsonBody(const QJsonObject &object)
{
    return HttpBody::json(QJsonDocument(object));
}

HttpBody passwordSignInBody(const QString &email, const QString &password)
{
    return jsonBody(QJsonObject{{QStringLiteral("email"), email},
                                {QStringLiteral("password"), password},
                                {QStringLiteral("returnSecureToken"), true}});
}

HttpBody customTokenBody(const QString &token)
{
    return jsonBody(
        QJsonObject{{QStringLiteral("token"), token}, {QStringLiteral("returnSecureToken"), true}});
}

HttpBody lookupBody(const QString &idToken)
{
    return jsonBody(QJsonObject{{QStringLiteral("idToken"), idToken}});
}

HttpBody refreshBody(const QString &refreshToken)
{
    // The token endpoint gets form fields, not JSON, so the refresh token is percent-encoded to
    // keep characters such as & or = from splitting the form.
    const QString form =
        QStringLiteral("grant_type=refresh_token&refresh_token=") + encodeUriComponent(refreshToken);
    return HttpBody::bytes(form.toUtf8(), "application/x-www-form-urlencoded");
}

QString requireText(const QJsonObject &answer, const QString &key, const QString &operation)
{
    const QString value = answer.value(key).toString();
    // A missing key, a non-text value and an empty text all read as empty and fail, for example
    // with "The answer of accounts:lookup has no "localId"".
    if (value.isEmpty())
        throw CloudAuthException(CloudAuthException::internalError,
                                 QStringLiteral("The answer of %1 has no \"%2\"").arg(operation, key));
    return value;
}

// The service writes the lifetime as a text holding a number of seconds.
QDateTime expiryOf(const QJsonValue &lifetime)
{
    // Example: "3600" gives 3600 seconds; an unparsable text reads as 0, and a missing, zero or
    // negative value also falls back to one hour.
    qint64 seconds = lifetime.isString() ? lifetime.toString().toLongLong() : lifetime.toInteger();
    if (seconds <= 0)
        seconds = defaultLifetimeSeconds;
    // The expiry counts from when the answer is processed, not from when the request was sent.
    return now().addSecs(seconds);
}

CloudAuthSession sessionFromSignIn(const QJsonObject &answer, const CloudUser &user, const QString &operation)
{
    return CloudAuthSession{.uid = user.uid,
                            .email = user.email,
                            .idToken = requireText(answer, QStringLiteral("idToken"), operation),
                            .refreshToken = requireText(answer, QStringLiteral("refreshToken"), operation),
                            .expiresAt = expiryOf(answer.value(QStringLiteral("expiresIn")))};
}

CloudAuthSession sessionFromPasswordSignIn(const QJsonObject &answer)
{
    const QString operation = QStringLiteral("accounts:signInWithPassword");
    // localId is required, but the email may be absent, in which case it stays empty.
    const CloudUser user{requireText(answer, QStringLiteral("localId"), operation),
                         answer.value(QStringLiteral("email")).toString()};
    return sessionFromSignIn(answer, user, operation);
}

CloudAuthSession sessionFromCustomTokenSignIn(const QJsonObject &answer, const CloudUser &user)
{
    return sessionFromSignIn(answer, user, QStringLiteral("accounts:signInWithCustomToken"));
}

QString idTokenOf(const QJsonObject &customTokenAnswer)
{
    return requireText(customTokenAnswer, QStringLiteral("idToken"),
                       QStringLiteral("accounts:signInWithCustomToken"));
}

CloudUser userFromLookup(const QJsonObject &answer)
{
    const QString operation = QStringLiteral("accounts:lookup");
    // The user comes from the first entry of the "users" array.
    const QJsonObject user = answer.value(QStringLiteral("users")).toArray().first().toObject();
    return CloudUser{requireText(user, QStringLiteral("localId"), operation),
                     user.value(QStringLiteral("email")).toString()};
}

// The token service answers in snake case; it may hand out a new refresh token.
CloudAuthSession sessionFromRefresh(const QJsonObject &answer, const CloudAuthSession &previous)
{
    const QString operation = QStringLiteral("token");
    const QString refreshToken = answer.value(QStringLiteral("refresh_token")).toString();
    // Only the tokens and the expiry come from the answer; uid and email are carried over from the
    // previous session, and a missing new refresh token keeps the old one.
    return CloudAuthSession{.uid = previous.uid,
                            .email = previous.email,
                            .idToken = requireText(answer, QStringLiteral("id_token"), operation),
                            .refreshToken = refreshToken.isEmpty() ? previous.refreshToken : refreshToken,
                            .expiresAt = expiryOf(answer.value(QStringLiteral("expires_in")))};
}

CloudAuthException noUser()
{
    return CloudAuthException(CloudAuthException::noCurrentUser,
                              QStringLiteral("No user is signed in to the cloud authentication service"));
}

HttpHeaders bearer(const QString &idToken)
{
    HttpHeaders headers;
    // The header value is "Bearer " followed by the UTF-8 ID token.
    headers.append(std::make_pair(QByteArrayLiteral("Authorization"), "Bearer " + idToken.toUtf8()));
    return headers;
}

} // namespace

// Holds the HTTP client and the store in shared ownership; nothing is read from the store until
// restoreSession runs.
CloudAuthClient::CloudAuthClient(std::shared_ptr<HttpClient> http, CloudConfig config,
                                 std::shared_ptr<ISecureStore> store, QObject *parent)
    : QObject(parent)
    , m_http(std::move(http))
    , m_config(std::move(config))
    , m_store(std::move(store))
{}

QCoro::Task<CloudUser> CloudAuthClient::signInWithEmailAndPassword(QString email, QString password)
{
    // Throws before any request when the project is not configured.
    requireConfigured();
    const QJsonObject answer =
        co_await call(authUrl(signInWithPasswordMethod), passwordSignInBody(email, password));
    // adopt writes to the store first, so if the write throws, the previous session stays in place
    // and no signal is emitted.
    co_return co_await adopt(sessionFromPasswordSignIn(answer));
}

QCoro::Task<CloudUser> CloudAuthClient::signInWithCustomToken(QString token)
{
    requireConfigured();
    const QJsonObject answer = co_await call(authUrl(signInWithCustomTokenMethod), customTokenBody(token));
    // The answer names no user: the new ID token tells who signed in.
    const QJsonObject lookup = co_await call(authUrl(lookupMethod), lookupBody(idTokenOf(answer)));
    co_return co_await adopt(sessionFromCustomTokenSignIn(answer, userFromLookup(lookup)));
}

QCoro::Task<std::optional<CloudUser>> CloudAuthClient::restoreSession()
{
    // Unlike the sign-in methods, an unconfigured project yields no user here instead of an
    // exception.
    if (!m_config.isConfigured())
        co_return std::nullopt;
    const quint64 generation = m_generation;
    const std::optional<QString> stored = co_await m_store->read(sessionKey);
    // A sign-in or sign-out while the store was read decides by itself.
    if (generation != m_generation)
        co_return currentUser();
    // Text that fromStoredText cannot parse counts as no session, and it is left in the store.
    const std::optional<CloudAuthSession> session =
        stored ? CloudAuthSession::fromStoredText(*stored) : std::optional<CloudAuthSession>();
    if (!session)
        co_return std::nullopt;
    m_session = session;
    // Raising the generation makes any operation still awaiting on the old state stand back.
    ++m_generation;
    Q_EMIT userChanged();
    co_return session->user();
}

std::optional<CloudUser> CloudAuthClient::currentUser() const
{
    if (!m_session)
        return std::nullopt;
    return m_session->user();
}

QCoro::Task<> CloudAuthClient::signOut()
{
    const bool hadUser = m_session.has_value();
    // Memory is cleared and the generation raised before the store removal is awaited, so the user
    // is signed out at once; if the removal throws, the error reaches the caller.
    m_session.reset();
    ++m_generation;
    if (hadUser)
        Q_EMIT userChanged();
    co_await m_store->remove(sessionKey);
}

QCoro::Task<QString> CloudAuthClient::getIdToken(bool forceRefresh)
{
    if (!m_session)
        throw noUser();
    // QCoro 0.8 moves from a non-const lvalue given to co_return: hand it a copy of the member.
    if (!forceRefresh && !m_session->expiresWithin(now(), refreshMargin))
        co_return QString(m_session->idToken);

    const quint64 generation = m_generation;
    std::optional<CloudAuthSession> renewed;
    std::optional<CloudAuthException> refusal;
    // Only refusals that the mapper says end the session are kept; any other error, such as a
    // network failure, propagates and leaves the session for a later retry. The refusal is
    // rethrown after the handler because co_await cannot appear inside a catch block.
    try {
        renewed = co_await refreshed(*m_session);
    } catch (const CloudAuthException &error) {
        if (!CloudAuthErrorMapper::endsSession(error.code()))
            throw;
        refusal = error;
    }
    if (refusal) {
        // This does nothing when the generation has moved on, but the refusal is still thrown to
        // this caller.
        co_await dropSession(generation);
        throw *refusal;
    }
    // Signed out, or in as someone else, while the token was refreshed.
    if (generation != m_generation) {
        if (!m_session)
            throw noUser();
        co_return QString(m_session->idToken);
    }
    // A refresh keeps the same user, so the session is replaced without raising the generation or
    // emitting userChanged.
    m_session = renewed;
    try {
        co_await m_store->write(sessionKey, renewed->toStoredText());
    } catch (const SecureStoreException &) {
        // The stored refresh token still works: the next start refreshes again, nothing is lost.
    }
    co_return renewed->idToken;
}

QCoro::Task<HttpHeaders> CloudAuthClient::authorizationHeaders()
{
    // With no session, the caller gets empty headers instead of the noUser error that getIdToken
    // would throw.
    if (!m_session)
        co_return HttpHeaders();
    const QString idToken = co_await getIdToken(false);
    co_return bearer(idToken);
}

void CloudAuthClient::requireConfigured() const
{
    if (!m_config.isConfigured())
        throw CloudNotConfiguredException::noProject();
}

QCoro::Task<QJsonObject> CloudAuthClient::call(QUrl url, HttpBody body)
{
    try {
        const HttpResponse response = co_await m_http->post(url, std::move(body));
        // toObject gives an empty object when the JSON is not an object, and the required-field
        // checks then fail with internalError.
        co_return response.json().toObject();
    } catch (const HttpFailure &failure) {
        // Only HttpFailure is translated; any other exception passes through unchanged.
        throw CloudAuthErrorMapper::fromFailure(failure);
    }
}

QCoro::Task<CloudAuthSession> CloudAuthClient::refreshed(CloudAuthSession session)
{
    requireConfigured();
    // The session is a by-value copy, so the refresh works from it even if m_session changes
    // during the await.
    const QJsonObject answer = co_await call(tokenUrl(), refreshBody(session.refreshToken));
    co_return sessionFromRefresh(answer, session);
}

QCoro::Task<CloudUser> CloudAuthClient::adopt(CloudAuthSession session)
{
    // The session is stored before it is published; on a store failure neither the session nor the
    // generation changes.
    co_await m_store->write(sessionKey, session.toStoredText());
    m_session = session;
    ++m_generation;
    Q_EMIT userChanged();
    co_return session.user();
}

QCoro::Task<> CloudAuthClient::dropSession(quint64 generation)
{
    // A stale generation means a sign-in or sign-out has already replaced the refused session, so
    // that newer state is kept.
    if (generation != m_generation)
        co_return;
    m_session.reset();
    ++m_generation;
    Q_EMIT userChanged();
    try {
        co_await m_store->remove(sessionKey);
    } catch (const SecureStoreException &) {
        // What stays stored is refused at the next refresh as well, and dropped then.
    }
}

QUrl CloudAuthClient::authUrl(const QString &method) const
{
    // Example: authUrl("lookup") builds "/v1/accounts:lookup" on authBaseUrl, with the project API
    // key as the "key" query parameter.
    return CloudServiceUrl::build(m_config.authBaseUrl, QStringLiteral("/v1/accounts:") + method,
                                  {{QStringLiteral("key"), m_config.project.apiKey}});
}

QUrl CloudAuthClient::tokenUrl() const
{
    // Refresh requests go to a separate base URL, with the same API key parameter.
    return CloudServiceUrl::build(m_config.secureTokenBaseUrl, QStringLiteral("/v1/token"),
                                  {{QStringLiteral("key"), m_config.project.apiKey}});
}
