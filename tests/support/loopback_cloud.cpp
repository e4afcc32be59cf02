/*
 * The constructor installs a responder on the single LoopbackHttpServer, so answerFor picks every
 * answer from a queue kept per method and path. Tests script answers with on(), building them with
 * json() and error(). They then read back what the client sent through requests(), requestsTo(),
 * pathOf(), queryOf() and bodyJson(). config() gives the client base addresses that all lead to
 * that one server.
 */
#include "support/loopback_cloud.h"

#include "core/cloud/cloud_auth_client.h"
#include "core/cloud/cloud_auth_session.h"
#include "core/services/i_secure_store.h"
#include "support/await_task.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

QString routeKey(const QByteArray &method, const QString &path)
{
    // A key such as "GET /storage/x", so the same path under two methods keeps two separate
    // queues.
    return QString::fromLatin1(method) + QLatin1Char(' ') + path;
}

} // namespace

QString LoopbackCloud::documentsPath()
{
    return QStringLiteral("/firestore/v1/") + documentsRoot();
}

QString LoopbackCloud::documentsRoot()
{
    return QStringLiteral("projects/%1/databases/(default)/documents").arg(projectId);
}

LoopbackCloud::LoopbackCloud()
{
    // With the responder set, every answer comes from the queues; only NeverRead is still decided
    // by the server's fixed answer, which stays at its default.
    m_server.setResponder([this](const Request &request) { return answerFor(request); });
}

CloudConfig LoopbackCloud::config() const
{
    return CloudConfig{.project = {.apiKey = apiKey,
                                   .appId = QStringLiteral("1:42:web:loopback"),
                                   .messagingSenderId = QStringLiteral("42"),
                                   .projectId = projectId,
                                   .authDomain = QStringLiteral("veltaro-loopback.firebaseapp.com"),
                                   .storageBucket = bucket},
                       .authBaseUrl = m_server.url(QStringLiteral("/auth")),
                       .secureTokenBaseUrl = m_server.url(QStringLiteral("/securetoken")),
                       .firestoreBaseUrl = m_server.url(QStringLiteral("/firestore")),
                       .storageBaseUrl = m_server.url(QStringLiteral("/storage")),
                       .functionsBaseUrl = m_server.url(QStringLiteral("/functions")),
                       .updateFeedBucket = QStringLiteral("veltaro-loopback-updates")};
}

void LoopbackCloud::on(const QByteArray &method, const QString &path, Answer answer)
{
    // Appends, so the answers for one route are served in the order they were added.
    m_answers[routeKey(method, path)].append(std::move(answer));
}

QList<LoopbackCloud::Request> LoopbackCloud::requestsTo(const QString &path) const
{
    QList<Request> matching;
    for (const Request &request : m_server.requests()) {
        // Compares the path without its query, so requests that differ only in their query all
        // match.
        if (pathOf(request) == path)
            matching.append(request);
    }
    return matching;
}

LoopbackCloud::Answer LoopbackCloud::json(int status, const QJsonValue &body)
{
    // Any value that is not an array is written as an object, so a string or a number becomes {}.
    const QByteArray bytes = body.isArray() ? QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact)
                                            : QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    // The reason text is OK below 300 and Error otherwise; the server adds Content-Length.
    return Answer{.status = status,
                  .reason = status < 300 ? QByteArray("OK") : QByteArray("Error"),
                  .headers = {{"Content-Type", "application/json; charset=UTF-8"}},
                  .body = bytes};
}

LoopbackCloud::Answer LoopbackCloud::error(int status, const QString &message, const QString &statusText)
{
    QJsonObject error{{QStringLiteral("code"), status}, {QStringLiteral("message"), message}};
    if (!statusText.isEmpty())
        error.insert(QStringLiteral("status"), statusText);
    return json(status, QJsonObject{{QStringLiteral("error"), error}});
}

QString LoopbackCloud::pathOf(const Request &request)
{
    // split always returns at least one piece, so constFirst is defined even for an empty target;
    // the path ends at the first '?'.
    return QString::fromLatin1(request.target.split('?').constFirst());
}

QUrlQuery LoopbackCloud::queryOf(const Request &request)
{
    const qsizetype mark = request.target.indexOf('?');
    return QUrlQuery(mark < 0 ? QString() : QString::fromLatin1(request.target.mid(mark + 1)));
}

QJsonValue LoopbackCloud::bodyJson(const Request &request)
{
    const QJsonDocument document = QJsonDocument::fromJson(request.body);
    // A body that does not parse gives a null document, whose object() is empty, so the result is
    // {}.
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

LoopbackCloud::Answer LoopbackCloud::answerFor(const Request &request)
{
    // operator[] creates an empty queue for an unscripted route, which then gets the UNSCRIPTED
    // answer.
    QList<Answer> &queue = m_answers[routeKey(request.method, pathOf(request))];
    if (queue.isEmpty())
        return error(500, QStringLiteral("UNSCRIPTED"));
    // The last answer stays in place: a queue [A, B] serves A, then B to the next request and to
    // every later one.
    return queue.size() > 1 ? queue.takeFirst() : queue.constFirst();
}

bool LoopbackCloud::restoreSignedInSession(ISecureStore &store, CloudAuthClient &auth, const QString &idToken)
{
    const CloudAuthSession session{QStringLiteral("uid-42"), QStringLiteral("dr.martin@cabinet.test"),
                                   idToken, QStringLiteral("refresh"),
                                   QDateTime::currentDateTimeUtc().addSecs(3600)};
    // The && chain stops at the first failure, so the restore is not tried when the write failed.
    // Success also needs a current user afterwards.
    return awaitTask(store.write(CloudAuthClient::sessionKey, session.toStoredText())).succeeded() &&
           awaitTask(auth.restoreSession()).succeeded() && auth.currentUser();
}
