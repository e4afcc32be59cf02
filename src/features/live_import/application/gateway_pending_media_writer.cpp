/*
 * Writes a patient's pending camera pictures into the state held by the gateway pending media
 * provider, keyed by patient id. Both methods read the patient's holder, build a new map and set
 * it as a whole: replace rebuilds the map from the listed paths, and remove drops one path.
 */
#include "features/live_import/application/gateway_pending_media_writer.h"

#include "core/state/state_scope.h"
#include "features/media/application/providers/gateway_pending_media_provider.h"

void GatewayPendingMediaWriter::replace(const QString &patientId, const QStringList &fullPaths,
                                        StateScope &scope) const
{
    const auto holder = scope.read(gatewayPendingMediaProvider(), patientId);
    const QDateTime now = QDateTime::currentDateTime();
    QMap<QString, QDateTime> pending;
    for (const QString &path : fullPaths)
        pending.insert(path, holder->value().value(path, now));
    holder->set(pending);
}

void GatewayPendingMediaWriter::remove(const QString &patientId, const QString &fullPath,
                                       StateScope &scope) const
{
    const auto holder = scope.read(gatewayPendingMediaProvider(), patientId);
    QMap<QString, QDateTime> pending = holder->value();
    // Removing a path that is not pending still sets the unchanged map.
    pending.remove(fullPath);
    holder->set(pending);
}
