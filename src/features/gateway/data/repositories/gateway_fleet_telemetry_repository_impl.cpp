/*
 * Records the user's gateway and camera in the document store. It writes per-user inventory
 * documents for the gateway and the camera, a camera-model document shared by all users, and that
 * model's capability variant. Every write merges, so fields it does not name are kept, and
 * lastSeenAt and updatedAt take the server's clock. A report without a camera writes only the
 * gateway document. With a camera, one batch writes the inventory and the model. A transaction
 * then creates the user's seenBy document under the variant, and only a new one raises the
 * variant's user count.
 */
#include "features/gateway/data/repositories/gateway_fleet_telemetry_repository_impl.h"

#include "core/cloud/firestore_client.h"
#include "core/cloud/firestore_write.h"

#include <QVariant>

namespace {

const QString lastSeenAt = QStringLiteral("lastSeenAt");
const QString updatedAt = QStringLiteral("updatedAt");
// Each write that lists these fields gets the server's timestamp in them.
const QStringList seenNow{lastSeenAt, updatedAt};

// A missing version is written as null, so that the field says "no version" rather than staying
// at an older gateway's value.
QVariant versionValue(const std::optional<QString> &version)
{
    return version ? QVariant(*version) : QVariant();
}

QString inventoryPath(const QString &uid)
{
    // For uid "u1" this gives stats_users/u1/gatewayDevices/inventory; the gateways/ and cameras/
    // documents sit under it.
    return QStringLiteral("stats_users/%1/gatewayDevices/inventory").arg(uid);
}

QString cameraModelPath(const FleetCameraObservation &camera)
{
    return QStringLiteral("gateway/fleet/cameraModels/") + camera.cameraId();
}

QString variantPath(const FleetCameraObservation &camera)
{
    // One variant per capability fingerprint of a camera model:
    // gateway/fleet/cameraModels/<cameraId>/variants/<fingerprint>.
    return cameraModelPath(camera) + QStringLiteral("/variants/") + camera.fingerprint();
}

QVariantMap capabilityFields(const FleetCameraObservation &camera)
{
    return {{QStringLiteral("events"), camera.events()},
            {QStringLiteral("uilock"), camera.uilock()},
            {QStringLiteral("capturetarget"), camera.capturetarget()}};
}

FirestoreWrite merged(QString path, QVariantMap fields, QStringList serverTimestampFields)
{
    return FirestoreWrite{.documentPath = std::move(path),
                          .fields = std::move(fields),
                          .merge = true,
                          .serverTimestampFields = std::move(serverTimestampFields)};
}

FirestoreWrite gatewayInventoryWrite(const QString &uid, const GatewayFleetObservation &observation)
{
    QVariantMap fields{{QStringLiteral("gatewayName"), observation.gatewayName()},
                       {QStringLiteral("lastVersion"), versionValue(observation.gatewayVersion())}};
    // Added only when a camera is seen; because the write merges, a report without a camera leaves
    // the earlier lastCameraName in place.
    if (observation.camera())
        fields.insert(QStringLiteral("lastCameraName"), observation.camera()->name());
    return merged(inventoryPath(uid) + QStringLiteral("/gateways/") + observation.gatewayId(), fields,
                  seenNow);
}

FirestoreWrite cameraInventoryWrite(const QString &uid, const GatewayFleetObservation &observation)
{
    // Dereferenced without a check: only called once reportObservation has seen a camera.
    const FleetCameraObservation &camera = *observation.camera();
    QVariantMap fields = capabilityFields(camera);
    fields.insert({{QStringLiteral("cameraName"), camera.name()},
                   {QStringLiteral("cameraId"), camera.cameraId()},
                   {QStringLiteral("capsFingerprint"), camera.fingerprint()},
                   {QStringLiteral("lastGatewayName"), observation.gatewayName()},
                   {QStringLiteral("lastGatewayVersion"), versionValue(observation.gatewayVersion())}});
    return merged(inventoryPath(uid) + QStringLiteral("/cameras/") + camera.inventoryDocumentId(), fields,
                  seenNow);
}

FirestoreWrite cameraModelWrite(const FleetCameraObservation &camera)
{
    // Only the name and updatedAt; the capabilities are kept on the variant.
    return merged(cameraModelPath(camera), {{QStringLiteral("cameraName"), camera.name()}}, {updatedAt});
}

FirestoreWrite variantWrite(const FleetCameraObservation &camera)
{
    return merged(variantPath(camera), capabilityFields(camera), seenNow);
}

// Goes with the creation of the user's "seenBy" document, in the same transaction.
FirestoreWrite newUserOfVariantWrite(const FleetCameraObservation &camera)
{
    // No fields and no timestamps: this write only increments seenByUserCount.
    FirestoreWrite write = merged(variantPath(camera), {}, {});
    write.incrementFields = {QStringLiteral("seenByUserCount")};
    return write;
}

} // namespace

GatewayFleetTelemetryRepositoryImpl::GatewayFleetTelemetryRepositoryImpl(
    std::shared_ptr<FirestoreClient> firestore)
    : m_firestore(std::move(firestore))
{}

QCoro::Task<> GatewayFleetTelemetryRepositoryImpl::reportObservation(QString uid,
                                                                     GatewayFleetObservation observation)
{
    // The gateway document is written on every report, with or without a camera.
    QList<FirestoreWrite> batch{gatewayInventoryWrite(uid, observation)};
    if (!observation.camera()) {
        co_await m_firestore->commit(batch);
        co_return;
    }
    const FleetCameraObservation &camera = *observation.camera();
    batch << cameraInventoryWrite(uid, observation) << cameraModelWrite(camera);
    // Committed before the transaction, so the inventory and model writes stand even if the
    // counting step fails.
    co_await m_firestore->commit(batch);
    // Other users may count themselves in at the same moment: the transaction reads this user's
    // "seenBy" document and counts the user only when it creates it.
    co_await m_firestore->createIfMissing(variantPath(camera) + QStringLiteral("/seenBy/") + uid, {},
                                          {QStringLiteral("firstSeenAt")}, {newUserOfVariantWrite(camera)},
                                          {variantWrite(camera)});
}
