#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <optional>

class FirestoreStore;
class GatewayDevice;
class GatewayServer;
class StorageRouter;

// Plays what a real gateway does with an accepted update: it goes away for a few seconds and
// comes back with the version of the release whose script it received. The script is recognised
// by comparing its bytes with the scripts of the published releases (gateway/config/ota_releases
// and their objects in the bucket); it is never run. An unknown script brings the gateway back on
// its old version, as a failed installation would.
class GatewayUpdateApplier final : public QObject
{
    Q_OBJECT
public:
    static constexpr int offlineMs = 3000;

    GatewayUpdateApplier(const FirestoreStore &documents, const StorageRouter &storage, QString bucket,
                         GatewayDevice &device, GatewayServer &server, QObject *parent = nullptr);

    void apply(const QByteArray &script);
    // The published version whose script is exactly `script`, if any.
    std::optional<QString> versionOf(const QByteArray &script) const;

private:
    const FirestoreStore &m_documents;
    const StorageRouter &m_storage;
    QString m_bucket;
    GatewayDevice &m_device;
    GatewayServer &m_server;
};
