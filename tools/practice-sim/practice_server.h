#pragma once

#include "bulk_seeder.h"
#include "sim_http_front.h"
#include "workstation_control.h"
#include "workstation_stream.h"

#include <QHostAddress>
#include <QHttpServer>
#include <QObject>
#include <QString>

class EventHub;
class FaultInjector;
class GatewayControl;
class PracticeStore;
class RestRouter;
struct SimRequest;
struct SimResponse;

// The HTTP and WebSocket front: takes every request away from the HTTP server's own router (which
// would match on an already decoded path), applies the forced delays and failures, hands the rest
// to the REST router, writes the answer and logs one line per request.
class PracticeServer final : public QObject
{
    Q_OBJECT

public:
    // `gateway`, when the gateway is played, also answers its control routes here, on a port that
    // stays up while the gateway is switched off.
    PracticeServer(RestRouter &router, PracticeStore &store, FaultInjector &faults, EventHub &events,
                   GatewayControl *gateway = nullptr, QObject *parent = nullptr);

    // False, with the reason, when the address and port cannot be bound.
    bool listen(const QHostAddress &address, quint16 port, QString *problem);

private:
    SimResponse answer(const SimRequest &request);
    void onNewWebSocket();

    RestRouter &m_router;
    FaultInjector &m_faults;
    EventHub &m_events;
    GatewayControl *const m_gateway;
    WorkstationControl m_workstation;
    WorkstationStream m_stream;
    BulkSeeder m_bulk;
    SimHttpFront m_front;
    QHttpServer m_http;
};
