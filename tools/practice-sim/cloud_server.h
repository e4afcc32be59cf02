#pragma once

#include "sim_http_front.h"

#include <QHostAddress>
#include <QHttpServer>
#include <QObject>
#include <QString>

class AuthRouter;
class CloudControl;
class FaultInjector;
class FirestoreRouter;
class FunctionRouter;
class StorageRouter;
struct SimRequest;
struct SimResponse;

// The cloud's one HTTP front on its own port: authentication, the document database, file storage
// and the functions, told apart by their paths as the client appends them to each service's base
// address. It applies the forced failures and delays of its own /sim/fail and /sim/delay, and logs
// one line per request without the query, which may carry an API key or a transaction.
class CloudServer final : public QObject
{
    Q_OBJECT

public:
    struct Routers
    {
        AuthRouter &auth;
        FirestoreRouter &firestore;
        StorageRouter &storage;
        FunctionRouter &functions;
        CloudControl &control;
    };

    CloudServer(const Routers &routers, FaultInjector &faults, QObject *parent = nullptr);

    // False, with the reason, when the address and port cannot be bound.
    bool listen(const QHostAddress &address, quint16 port, QString *problem);

private:
    SimResponse answer(const SimRequest &request);

    Routers m_routers;
    FaultInjector &m_faults;
    SimHttpFront m_front;
    QHttpServer m_http;
};
