/*
 * Keeps each user's open WebSockets in one hash keyed by user id. addSocket() adopts a socket and
 * wires its signals, and publish() and publishQuietly() build one JSON event and send the same
 * text to every socket of that user. The signal handlers answer pings and drop sockets as they
 * close. The hash only holds users with at least one open socket, since onDisconnected() removes a
 * list once it empties.
 */
#include "event_hub.h"

#include "sim_log.h"

#include <QJsonDocument>
#include <QUuid>
#include <QWebSocket>

EventHub::EventHub(QObject *parent)
    : QObject(parent)
{}

EventHub::~EventHub()
{
    for (const QList<QWebSocket *> &sockets : std::as_const(m_sockets)) {
        for (QWebSocket *socket : sockets) {
            // Disconnecting first keeps a disconnected signal raised by abort() from reaching
            // onDisconnected(), which would change m_sockets while this loop walks it.
            socket->disconnect(this);
            socket->abort();
            delete socket;
        }
    }
}

void EventHub::addSocket(const QString &userId, QWebSocket *socket)
{
    // The hub owns the socket through this parent; the lambdas below hold the raw pointer, which
    // stays valid until onDisconnected() schedules its deletion.
    socket->setParent(this);
    m_sockets[userId].append(socket);
    logTraffic(QStringLiteral("WS connect userId=%1 from %2:%3 (%4 open for this user)")
                   .arg(userId, socket->peerAddress().toString())
                   .arg(socket->peerPort())
                   .arg(m_sockets.value(userId).size()));
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this, socket, userId](const QString &message) { onTextMessage(socket, userId, message); });
    connect(socket, &QWebSocket::binaryMessageReceived, this, [userId](const QByteArray &message) {
        logProblem(
            QStringLiteral("WS userId=%1 sent a binary frame of %2 bytes; only text frames are expected")
                .arg(userId)
                .arg(message.size()));
    });
    connect(socket, &QWebSocket::disconnected, this,
            [this, socket, userId] { onDisconnected(socket, userId); });
}

void EventHub::publish(const QString &userId, const QString &type, const QString &deviceId,
                       const QJsonObject &fields)
{
    const qsizetype sent =
        publishQuietly(userId, type, deviceId, QUuid::createUuid().toString(QUuid::WithoutBraces), fields);
    logTraffic(QStringLiteral("WS event %1 for userId=%2 to %3 socket(s)").arg(type, userId).arg(sent));
}

qsizetype EventHub::publishQuietly(const QString &userId, const QString &type, const QString &deviceId,
                                   const QString &eventId, const QJsonObject &fields)
{
    // The four identifying keys go in after `fields` is copied, so a field of the same name is
    // overwritten by them.
    QJsonObject event = fields;
    event.insert(QStringLiteral("type"), type);
    event.insert(QStringLiteral("userId"), userId);
    event.insert(QStringLiteral("eventId"), eventId);
    event.insert(QStringLiteral("deviceId"), deviceId);
    const QString text = QString::fromUtf8(QJsonDocument(event).toJson(QJsonDocument::Compact));
    // A copy of the list is walked; with no socket for the user the event is built, sent nowhere,
    // and 0 is returned.
    const QList<QWebSocket *> sockets = m_sockets.value(userId);
    for (QWebSocket *socket : sockets)
        socket->sendTextMessage(text);
    return sockets.size();
}

void EventHub::onTextMessage(QWebSocket *socket, const QString &userId, const QString &message)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(message.toUtf8(), &parseError);
    // For a non-object document object() is empty, so the size check below fails too;
    // {"type":"ping","x":1} fails on its size.
    const QJsonObject object = document.object();
    // The client's only message is {"type":"ping"}, with no other key: anything else is a client bug
    // worth a line in the log, and gets no answer.
    if (document.isObject() && object.size() == 1 &&
        object.value(QStringLiteral("type")) == QLatin1String("ping")) {
        socket->sendTextMessage(QStringLiteral(R"({"type":"pong"})"));
        return;
    }
    // Only the first 200 characters are logged, so a large frame cannot flood the log.
    logProblem(QStringLiteral("WS userId=%1 sent an unexpected message (not {\"type\":\"ping\"}): %2")
                   .arg(userId, message.left(200)));
}

void EventHub::onDisconnected(QWebSocket *socket, const QString &userId)
{
    // operator[] inserts an empty list for an unknown user; the removal below takes it out again.
    QList<QWebSocket *> &sockets = m_sockets[userId];
    sockets.removeAll(socket);
    logTraffic(
        QStringLiteral("WS disconnect userId=%1 (%2 open for this user)").arg(userId).arg(sockets.size()));
    if (sockets.isEmpty())
        m_sockets.remove(userId);
    // deleteLater rather than delete, since this runs inside the socket's own disconnected signal.
    socket->deleteLater();
}
