#pragma once

#include "features/gateway/domain/repositories/i_gateway_fleet_telemetry_repository.h"

#include <memory>

class FirestoreClient;

// The fleet telemetry in the cloud document database. Per user, under
// "stats_users/<uid>/gatewayDevices/inventory": one document per gateway ("gateways/<gateway id>")
// and one per camera model and variant ("cameras/<camera id>__<fingerprint>"). For all users, under
// "gateway/fleet/cameraModels/<camera id>": the model, its variants ("variants/<fingerprint>") and,
// per variant, who has seen it ("seenBy/<uid>"), which counts each user once in "seenByUserCount".
class GatewayFleetTelemetryRepositoryImpl final : public IGatewayFleetTelemetryRepository
{
public:
    explicit GatewayFleetTelemetryRepositoryImpl(std::shared_ptr<FirestoreClient> firestore);

    QCoro::Task<> reportObservation(QString uid, GatewayFleetObservation observation) override;

private:
    std::shared_ptr<FirestoreClient> m_firestore;
};
