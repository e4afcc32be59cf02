#pragma once

#include "features/gateway/domain/entities/gateway_ota_release_entity.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

// A release document of gateway/config/ota_releases, as the document client decodes its fields.
struct GatewayOtaReleaseModel
{
    QString latestVersion;
    QString scriptStoragePath;
    // The database timestamp, in UTC as it arrives.
    QDateTime publishedAt;
    std::optional<QString> releaseNotes;
    std::optional<QString> minGatewayVersion;

    // "latestVersion", "scriptStoragePath" (texts) and "publishedAt" (a timestamp) are required;
    // "releaseNotes" and "minGatewayVersion" are texts, absent or null. Throws JsonTypeError
    // naming the key for anything else.
    static GatewayOtaReleaseModel fromFirestore(const QVariantMap &fields);
    // The same keys, "publishedAt" as a timestamp and missing texts as null.
    QVariantMap toFirestore() const;
    // "publishedAt" in local time.
    GatewayOtaReleaseEntity toEntity() const;

    bool operator==(const GatewayOtaReleaseModel &) const = default;
};
