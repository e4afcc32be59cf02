#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// One published release of the gateway's software: the version its script installs, where the
// script is kept in the cloud file storage, when it was published (local time), notes for the
// user, and the oldest gateway version that may still be used for imports.
class GatewayOtaReleaseEntity
{
public:
    GatewayOtaReleaseEntity(QString latestVersion, QString scriptStoragePath, QDateTime publishedAt,
                            std::optional<QString> releaseNotes, std::optional<QString> minGatewayVersion);

    // May end in "-dev".
    const QString &latestVersion() const { return m_latestVersion; }
    const QString &scriptStoragePath() const { return m_scriptStoragePath; }
    const QDateTime &publishedAt() const { return m_publishedAt; }
    const std::optional<QString> &releaseNotes() const { return m_releaseNotes; }
    const std::optional<QString> &minGatewayVersion() const { return m_minGatewayVersion; }

    bool operator==(const GatewayOtaReleaseEntity &) const = default;
    // For diagnostics: the five fields, "publishedAt" as ISO-8601 text.
    QJsonObject toJson() const;
    // "GatewayOtaReleaseEntity(latestVersion: …, scriptStoragePath: …, publishedAt: …, releaseNotes: …,
    // minGatewayVersion: …)"
    QString toString() const;

private:
    QString m_latestVersion;
    QString m_scriptStoragePath;
    QDateTime m_publishedAt;
    std::optional<QString> m_releaseNotes;
    std::optional<QString> m_minGatewayVersion;
};
