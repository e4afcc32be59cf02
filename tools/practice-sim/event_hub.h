#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

class QWebSocket;

// The open WebSockets of each user: answers their pings and pushes change events to all of them.
// Events go to every socket of the user, the one of the device that made the change included:
// clients recognise their own changes by the event's "deviceId".
class EventHub final : public QObject
{
    Q_OBJECT

public:
    explicit EventHub(QObject *parent = nullptr);
    ~EventHub() override;

    // Takes ownership of `socket`, opened for `userId`.
    void addSocket(const QString &userId, QWebSocket *socket);

    // Sends {"type": type, "userId": userId, "eventId": <new UUID>, "deviceId": deviceId} plus
    // `fields` to every socket of the user.
    void publish(const QString &userId, const QString &type, const QString &deviceId,
                 const QJsonObject &fields);

    // The same under a chosen `eventId` and without a log line: a stream of events logs its start
    // and end instead, or a load test would drown the log. Returns how many sockets it went to.
    qsizetype publishQuietly(const QString &userId, const QString &type, const QString &deviceId,
                             const QString &eventId, const QJsonObject &fields);

private:
    void onTextMessage(QWebSocket *socket, const QString &userId, const QString &message);
    void onDisconnected(QWebSocket *socket, const QString &userId);

    QHash<QString, QList<QWebSocket *>> m_sockets;
};
