#pragma once

#include "features/log/domain/i_cloud_log_sink.h"

#include <QVariantMap>

#include <memory>

class CloudAuthClient;
class FirestoreClient;
class VersionService;

// Adds one document to the cloud collection "logs" per error or exception, with who and where it
// happened, so that support sees it without the workstation's files. Nothing is sent while no
// one is signed in.
class CloudLogSink final : public ICloudLogSink
{
public:
    static inline const QString collection = QStringLiteral("logs");
    static constexpr qint64 retentionSeconds = 5'184'000; // 60 days, then the collection's TTL removes it

    CloudLogSink(std::shared_ptr<FirestoreClient> firestore, std::shared_ptr<CloudAuthClient> auth,
                 std::shared_ptr<VersionService> version);

    QCoro::Task<> add(CloudLogEntry entry) override;

    // The document's fields, "ts" apart (the server sets it). None when no one is signed in, and
    // for the cloud's own failed exchanges.
    std::optional<QVariantMap> recordFor(const CloudLogEntry &entry) const;

    // The message as it may leave the workstation: the request and answer bodies of an HTTP error
    // block carry patients' names and stay in the local file.
    static QString messageForCloud(const QString &message);
    // The platform the client runs on: "windows", "linux" or "macos".
    static QString platformName();

private:
    std::shared_ptr<FirestoreClient> m_firestore;
    std::shared_ptr<CloudAuthClient> m_auth;
    std::shared_ptr<VersionService> m_version;
};
