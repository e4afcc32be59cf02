/*
 * accept() takes each new connection and, unless the fixed answer is NeverRead, hooks its
 * readyRead to readFrom(). readFrom() buffers bytes per socket and cuts them into whole requests
 * with takeRequest(). It records and signals each request, then hands it to answer(). answer()
 * asks the responder if one is set and otherwise uses the fixed answer; each response closes its
 * connection.
 */
#include "support/loopback_http_server.h"

#include <QTcpSocket>
#include <QTimer>

namespace {

// Takes one complete request off the front of the buffer, if one has fully arrived.
std::optional<LoopbackHttpServer::Request> takeRequest(QByteArray &buffer)
{
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return std::nullopt;
    // Lines are split on LF and trimmed, which drops the CR of each CRLF. A header line with no
    // colon, or one that starts with it, is skipped.
    QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.takeFirst().trimmed().split(' ');
    LoopbackHttpServer::Request request;
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (const QByteArray &line : std::as_const(lines)) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    const qsizetype bodyStart = headerEnd + 4;
    // A missing Content-Length reads as 0, meaning no body. Example: with the headers ending at
    // 100 and a length of 10, the body starts at 104, and the request waits until 114 bytes are
    // buffered.
    const qsizetype length = request.header("Content-Length").toLongLong();
    if (buffer.size() - bodyStart < length)
        return std::nullopt;
    request.body = buffer.mid(bodyStart, length);
    // Only the consumed request leaves the buffer, so the bytes of a following request stay for
    // the next pass.
    buffer.remove(0, bodyStart + length);
    return request;
}

} // namespace

QByteArray LoopbackHttpServer::Request::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        // Case-insensitive; the first match wins, and the result is empty when there is none.
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// Port 0 lets the system choose a free port on 127.0.0.1.
LoopbackHttpServer::LoopbackHttpServer(QObject *parent)
    : LoopbackHttpServer(QHostAddress(QHostAddress::LocalHost), 0, parent)
{}

LoopbackHttpServer::LoopbackHttpServer(const QHostAddress &address, quint16 port, QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackHttpServer::accept);
    // Nothing outside the machine: an address beyond loopback is refused, not bound.
    if (address.isLoopback())
        m_server.listen(address, port);
}

QUrl LoopbackHttpServer::url(const QString &pathAndQuery) const
{
    return QUrl(QStringLiteral("http://%1:%2%3")
                    .arg(m_server.serverAddress().toString())
                    .arg(port())
                    .arg(pathAndQuery));
}

void LoopbackHttpServer::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // Decided at accept time from the fixed answer alone; the socket stays connected and
        // unread.
        if (m_answer.behaviour == Answer::Behaviour::NeverRead) {
            // A full one-byte read buffer makes Qt stop reading: the rest waits in the kernel.
            socket->setReadBufferSize(1);
            continue;
        }
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { readFrom(socket); });
    }
}

void LoopbackHttpServer::readFrom(QTcpSocket *socket)
{
    // A request may come in several reads: what is not yet a whole request waits on its socket.
    QByteArray buffer = socket->property("pending").toByteArray() + socket->readAll();
    // Several requests in one read are answered in turn. Leftover bytes are kept in the socket's
    // dynamic property until more arrive.
    while (const std::optional<Request> request = takeRequest(buffer)) {
        m_requests.append(*request);
        Q_EMIT requestReceived(*request);
        answer(socket, *request);
    }
    socket->setProperty("pending", buffer);
}

void LoopbackHttpServer::answer(QTcpSocket *socket, const Request &request)
{
    const Answer answer = m_responder ? m_responder(request) : m_answer;
    switch (answer.behaviour) {
    case Answer::Behaviour::NeverAnswer:
    case Answer::Behaviour::NeverRead:
        return;
    case Answer::Behaviour::Close:
        socket->disconnectFromHost();
        return;
    case Answer::Behaviour::Respond:
        break;
    }
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + answer.reason + "\r\n";
    for (const auto &[name, value] : answer.headers)
        bytes += name + ": " + value + "\r\n";
    bytes += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n";
    bytes += answer.body;
    // The timer is tied to the socket, so it is dropped if the socket goes first.
    // disconnectFromHost waits until the written bytes have been sent.
    QTimer::singleShot(answer.delay, socket, [socket, bytes] {
        socket->write(bytes);
        socket->disconnectFromHost();
    });
}
