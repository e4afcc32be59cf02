/*
 * The constructor tries loopback addresses in the given network until listen() binds one on port
 * 32768. In answering mode a QWebSocketServer completes handshakes and keeps each channel,
 * recording its request URL and text messages. In silent mode a plain QTcpServer accepts
 * connections and holds them open without reading. sendText, sendBinary and closeAll act on every
 * channel that is still alive.
 */
#include "support/loopback_web_socket_peer.h"

#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

namespace {
constexpr quint16 serverPort = 32768;
}

LoopbackWebSocketPeer::LoopbackWebSocketPeer(const QString &network, Mode mode)
    : m_mode(mode)
{
    // Tests run side by side: each tries a few addresses of its own until one is free.
    const quint32 first = 2 + QRandomGenerator::global()->bounded(200u);
    for (quint32 attempt = 0; attempt < 8 && !isListening(); ++attempt) {
        // By precedence this is first + (attempt × 7 mod 250): with first at 10, the tries are
        // .10, .17, .24 … .59, stopping at the first that binds. If none binds, the address stays
        // empty.
        const QString address = QStringLiteral("%1.%2").arg(network).arg(first + attempt * 7 % 250);
        if (listen(address))
            m_address = address;
    }
}

LoopbackWebSocketPeer::~LoopbackWebSocketPeer()
{
    closeAll();
}

bool LoopbackWebSocketPeer::listen(const QString &address)
{
    if (m_mode == Mode::silent) {
        auto *server = new QTcpServer(this);
        if (!server->listen(QHostAddress(address), serverPort)) {
            delete server;
            return false;
        }
        connect(server, &QTcpServer::newConnection, this, [this, server] {
            while (QTcpSocket *socket = server->nextPendingConnection())
                m_silentSockets.append(socket);
        });
        m_silent = server;
        return true;
    }
    auto *server =
        new QWebSocketServer(QStringLiteral("loopback-peer"), QWebSocketServer::NonSecureMode, this);
    if (!server->listen(QHostAddress(address), serverPort)) {
        delete server;
        return false;
    }
    connect(server, &QWebSocketServer::newConnection, this, [this, server] {
        while (QWebSocket *socket = server->nextPendingConnection()) {
            // Reparented to the peer so it outlives the server's ownership. It deletes itself on
            // disconnection, which turns its QPointer null.
            socket->setParent(this);
            m_sockets.append(socket);
            m_requestUrls.append(socket->requestUrl());
            connect(socket, &QWebSocket::textMessageReceived, this,
                    [this](const QString &text) { m_received.append(text); });
            connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    m_server = server;
    return true;
}

int LoopbackWebSocketPeer::openChannels() const
{
    int open = 0;
    // Counts only channels that are still alive and connected, not every channel ever accepted.
    for (const QPointer<QWebSocket> &socket : m_sockets)
        open += socket && socket->state() == QAbstractSocket::ConnectedState ? 1 : 0;
    return open;
}

void LoopbackWebSocketPeer::sendText(const QString &text)
{
    for (const QPointer<QWebSocket> &socket : std::as_const(m_sockets)) {
        if (socket)
            socket->sendTextMessage(text);
    }
}

void LoopbackWebSocketPeer::sendBinary(const QByteArray &bytes)
{
    for (const QPointer<QWebSocket> &socket : std::as_const(m_sockets)) {
        if (socket)
            socket->sendBinaryMessage(bytes);
    }
}

void LoopbackWebSocketPeer::closeAll()
{
    for (const QPointer<QWebSocket> &socket : std::as_const(m_sockets)) {
        if (socket)
            socket->close();
    }
    // Silent sockets are aborted at once, since no WebSocket closing handshake exists on them.
    for (const QPointer<QTcpSocket> &socket : std::as_const(m_silentSockets)) {
        if (socket)
            socket->abort();
    }
}
