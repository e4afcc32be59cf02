#pragma once

#include "gateway_control.h"
#include "sim_http_front.h"

#include <QHostAddress>
#include <QHttpServer>
#include <QObject>
#include <QPointer>
#include <QString>

class FaultInjector;
class GatewayDevice;
class GatewayLogFiles;
class GatewayRouter;
class QTcpServer;
struct SimRequest;
struct SimResponse;

// The capture gateway on its own address, port 5001, plain HTTP: its REST interface, its control
// routes under /sim/gateway and the forced failures and delays of /sim/fail and /sim/delay. It can
// be switched off and on: off, the port refuses connections and the open ones are closed, as when
// the device drops off the network; its memory is kept.
class GatewayServer final : public QObject
{
    Q_OBJECT

public:
    static constexpr quint16 port = 5001;

    GatewayServer(GatewayRouter &router, GatewayDevice &device, GatewayLogFiles &logs, FaultInjector &faults,
                  QObject *parent = nullptr);

    // False, with the reason, when the address cannot be bound.
    bool listen(const QHostAddress &address, QString *problem);

    bool isOn() const;
    // False, with the reason, when the port was taken meanwhile.
    bool switchOn(QString *problem);
    void switchOff();

    // The control routes, also served on the practice server's port, which stays up while the
    // gateway is off.
    GatewayControl &control() { return m_control; }

private:
    SimResponse answer(const SimRequest &request);

    GatewayRouter &m_router;
    FaultInjector &m_faults;
    GatewayControl m_control;
    SimHttpFront m_front;
    QHttpServer m_http;
    QHostAddress m_address;
    QPointer<QTcpServer> m_tcp;
};
