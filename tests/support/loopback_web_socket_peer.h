#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

class QTcpServer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

// A practice server's WebSocket side reduced to what a test scripts: it accepts channels on
// 127.0.x.y:32768, records what they asked for and said, and sends what the test wants. In the
// silent mode it accepts the connection and never answers the handshake.
class LoopbackWebSocketPeer final : public QObject
{
    Q_OBJECT
public:
    enum class Mode
    {
        answering,
        silent
    };

    // `network` is the first three parts of the 127.x.y.0/24 network to take an address in.
    explicit LoopbackWebSocketPeer(const QString &network, Mode mode = Mode::answering);
    ~LoopbackWebSocketPeer() override;

    bool isListening() const { return !m_address.isEmpty(); }
    const QString &address() const { return m_address; }

    const QList<QUrl> &requestUrls() const { return m_requestUrls; }
    const QStringList &received() const { return m_received; }
    int openChannels() const;

    void sendText(const QString &text);
    void sendBinary(const QByteArray &bytes);
    // Ends every channel from the server's side.
    void closeAll();

private:
    bool listen(const QString &address);

    Mode m_mode;
    QString m_address;
    QWebSocketServer *m_server = nullptr;
    QTcpServer *m_silent = nullptr;
    QList<QPointer<QWebSocket>> m_sockets;
    QList<QPointer<QTcpSocket>> m_silentSockets;
    QList<QUrl> m_requestUrls;
    QStringList m_received;
};
