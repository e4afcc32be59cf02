#pragma once

#include "core/cloud/cloud_config.h"
#include "support/loopback_http_server.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QUrlQuery>

// A scripted stand-in for the cloud services on 127.0.0.1, for tests of the cloud clients: every
// base address of its config points at one LoopbackHttpServer, each service under its own path
// prefix ("/auth", "/securetoken", "/firestore", "/storage", "/functions"). Answers are queued
// per method and path (without query); the last one of a queue repeats. A request nobody
// scripted gets 500 with the error message "UNSCRIPTED".
class CloudAuthClient;
class ISecureStore;

class LoopbackCloud
{
public:
    using Answer = LoopbackHttpServer::Answer;
    using Request = LoopbackHttpServer::Request;

    static inline const QString apiKey = QStringLiteral("AIza-loopback-api-key-7f3e");
    static inline const QString projectId = QStringLiteral("veltaro-loopback");
    static inline const QString bucket = QStringLiteral("veltaro-loopback.appspot.com");
    // "/firestore/v1/projects/veltaro-loopback/databases/(default)/documents"
    static QString documentsPath();
    // "projects/veltaro-loopback/databases/(default)/documents"
    static QString documentsRoot();

    LoopbackCloud();

    CloudConfig config() const;
    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.port(); }

    // Queues an answer for the next request to that method and path.
    void on(const QByteArray &method, const QString &path, Answer answer);
    const QList<Request> &requests() const { return m_server.requests(); }
    // The requests to that path, in order.
    QList<Request> requestsTo(const QString &path) const;

    static Answer json(int status, const QJsonValue &body);
    // {"error": {"code": status, "message": message, "status": statusText}}, the text left out when empty.
    static Answer error(int status, const QString &message, const QString &statusText = {});
    static QString pathOf(const Request &request);
    static QUrlQuery queryOf(const Request &request);
    static QJsonValue bodyJson(const Request &request);
    // Puts a session signed in earlier, its ID token good for another hour, in the store and has
    // the client restore it: the state of a workstation where the user is signed in.
    static bool restoreSignedInSession(ISecureStore &store, CloudAuthClient &auth, const QString &idToken);

private:
    Answer answerFor(const Request &request);

    LoopbackHttpServer m_server;
    QHash<QString, QList<Answer>> m_answers;
};
