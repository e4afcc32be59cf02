#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 (a free port, or a given loopback address and port) for tests: it
// records every request it reads and answers each as the test scripted, including the ways a server can
// misbehave. Bodies are read by Content-Length (no chunked uploads); every answer closes its connection.
class LoopbackHttpServer final : public QObject
{
    Q_OBJECT
public:
    using Headers = QList<std::pair<QByteArray, QByteArray>>;

    struct Request
    {
        QByteArray method;
        QByteArray target; // path and query, as sent
        Headers headers;   // in arrival order
        QByteArray body;

        QByteArray header(const QByteArray &name) const;
    };

    struct Answer
    {
        enum class Behaviour
        {
            Respond,     // after `delay`: status, headers and body (Content-Length is added)
            NeverAnswer, // read the request, then keep the connection open and silent
            Close,       // read the request, then close the connection without answering
            NeverRead,   // accept and read nothing: an upload stalls once the socket buffers are full
        };

        Behaviour behaviour = Behaviour::Respond;
        int status = 200;
        QByteArray reason = "OK";
        Headers headers;
        QByteArray body;
        std::chrono::milliseconds delay{0};
    };

    // Chooses the answer of each request from what it asks, for exchanges of several requests.
    using Responder = std::function<Answer(const Request &request)>;

    explicit LoopbackHttpServer(QObject *parent = nullptr);
    // For clients whose port is fixed (the gateway's 5001): an address of 127.0.0.0/8 of the test's
    // own, so that tests running side by side do not meet. isListening() tells whether it was free.
    LoopbackHttpServer(const QHostAddress &address, quint16 port, QObject *parent = nullptr);

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    QUrl url(const QString &pathAndQuery = QStringLiteral("/")) const;

    // Applies to the requests read from now on.
    void setAnswer(Answer answer) { m_answer = std::move(answer); }
    // Applies to the requests read from now on, in place of the fixed answer; an empty responder
    // brings the fixed answer back. NeverRead stays a fixed answer: it acts before a request is read.
    void setResponder(Responder responder) { m_responder = std::move(responder); }
    const QList<Request> &requests() const { return m_requests; }

Q_SIGNALS:
    void requestReceived(const LoopbackHttpServer::Request &request);

private:
    void accept();
    void readFrom(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const Request &request);

    QTcpServer m_server;
    Answer m_answer;
    Responder m_responder;
    QList<Request> m_requests;
};
