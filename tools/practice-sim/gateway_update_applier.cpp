/*
 * Recognises an update script by comparing its bytes with the script object of each published
 * release, then plays a reboot. apply first looks up the version with versionOf, which only reads
 * the release documents and the storage files. It then has the gateway server switched off 100 ms
 * later, and after offlineMs it stores the matched version on the device, if there is one, and
 * switches the server on again.
 */
#include "gateway_update_applier.h"

#include "firestore_store.h"
#include "gateway_device.h"
#include "gateway_server.h"
#include "sim_log.h"
#include "storage_router.h"

#include <QFile>
#include <QJsonObject>
#include <QTimer>

GatewayUpdateApplier::GatewayUpdateApplier(const FirestoreStore &documents, const StorageRouter &storage,
                                           QString bucket, GatewayDevice &device, GatewayServer &server,
                                           QObject *parent)
    : QObject(parent)
    , m_documents(documents)
    , m_storage(storage)
    , m_bucket(std::move(bucket))
    , m_device(device)
    , m_server(server)
{}

std::optional<QString> GatewayUpdateApplier::versionOf(const QByteArray &script) const
{
    const auto text = [](const QJsonObject &fields, const QString &key) {
        // Each field is a typed value object, so a missing field, or one of another kind, gives an
        // empty text here.
        return fields.value(key).toObject().value(QStringLiteral("stringValue")).toString();
    };
    for (const FirestoreStore::Document &release :
         m_documents.collection(QStringLiteral("gateway/config"), QStringLiteral("ota_releases"), false)) {
        QFile object(m_storage.filePath(m_bucket, text(release.fields, QStringLiteral("scriptStoragePath"))));
        // A script object that cannot be opened is passed over, and the first release whose bytes
        // match wins.
        if (object.open(QIODevice::ReadOnly) && object.readAll() == script)
            return text(release.fields, QStringLiteral("latestVersion"));
    }
    return std::nullopt;
}

void GatewayUpdateApplier::apply(const QByteArray &script)
{
    const std::optional<QString> version = versionOf(script);
    logTraffic(QStringLiteral("gateway: restarting %1")
                   .arg(version ? QStringLiteral("into version %1").arg(*version)
                                : QStringLiteral("on its old version")));
    // After the answer has left, as a device that reboots once it has stored the script.
    QTimer::singleShot(100, this, [this] { m_server.switchOff(); });
    // Both timers take this object as their context, so neither fires once it is destroyed; the
    // version is captured by value because apply has returned by then.
    QTimer::singleShot(offlineMs, this, [this, version] {
        if (version) {
            GatewayNode node = m_device.node();
            node.version = *version;
            m_device.setNode(node);
        }
        QString problem;
        if (!m_server.switchOn(&problem))
            logProblem(QStringLiteral("gateway: cannot come back after the update: %1").arg(problem));
    });
}
