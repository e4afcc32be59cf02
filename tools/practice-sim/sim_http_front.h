#pragma once

#include <QHostAddress>
#include <QObject>
#include <QString>

#include <functional>

class FaultInjector;
class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponder;
struct SimRequest;
struct SimResponse;

// What the simulator's two servers do alike around their own routing: bind with the reason when
// binding fails, answer each request at once or after the delay asked of the fault injector, and
// log one line per request.
class SimHttpFront final : public QObject
{
    Q_OBJECT

public:
    using Answer = std::function<SimResponse(const SimRequest &request)>;
    // The request as the log shows it ("GET /api/patients").
    using Describe = std::function<QString(const SimRequest &request)>;

    SimHttpFront(FaultInjector &faults, Answer answer, Describe describe, QObject *parent = nullptr);

    // False, with the reason, when the address and port cannot be bound. Bound here rather than
    // by the HTTP server, which would not say why binding failed.
    static bool listen(QHttpServer &http, const QHostAddress &address, quint16 port, const QString &what,
                       QString *problem);

    void handle(const QHttpServerRequest &httpRequest, QHttpServerResponder &&httpResponder);

private:
    FaultInjector &m_faults;
    Answer m_answer;
    Describe m_describe;
};
