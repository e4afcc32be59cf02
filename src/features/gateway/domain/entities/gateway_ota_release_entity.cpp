/*
 * Holds one release's five fields and writes them for diagnostics. publishedAt is written through
 * IsoDateTime in both forms. The optional notes and minimum version go through jsonValueOf in the
 * JSON and through DiagnosticText in the text.
 */
#include "features/gateway/domain/entities/gateway_ota_release_entity.h"

#include "core/utils/iso_date_time.h"
#include "features/gateway/domain/entities/diagnostic_text.h"
#include "features/gateway/domain/models/json_value_of.h"

GatewayOtaReleaseEntity::GatewayOtaReleaseEntity(QString latestVersion, QString scriptStoragePath,
                                                 QDateTime publishedAt, std::optional<QString> releaseNotes,
                                                 std::optional<QString> minGatewayVersion)
    : m_latestVersion(std::move(latestVersion))
    , m_scriptStoragePath(std::move(scriptStoragePath))
    , m_publishedAt(std::move(publishedAt))
    , m_releaseNotes(std::move(releaseNotes))
    , m_minGatewayVersion(std::move(minGatewayVersion))
{}

QJsonObject GatewayOtaReleaseEntity::toJson() const
{
    // The three required fields go in as they are, so an empty version or path shows as an empty
    // string. Only the two optional fields pass through jsonValueOf, which decides how an absent
    // value appears.
    return {
        {QStringLiteral("latestVersion"), m_latestVersion},
        {QStringLiteral("scriptStoragePath"), m_scriptStoragePath},
        {QStringLiteral("publishedAt"), IsoDateTime::toText(m_publishedAt)},
        {QStringLiteral("releaseNotes"), jsonValueOf(m_releaseNotes)},
        {QStringLiteral("minGatewayVersion"), jsonValueOf(m_minGatewayVersion)},
    };
}

QString GatewayOtaReleaseEntity::toString() const
{
    // In the text form an absent value becomes the literal null, so a log line can tell empty
    // release notes from none.
    return QStringLiteral(
               "GatewayOtaReleaseEntity(latestVersion: %1, scriptStoragePath: %2, publishedAt: %3, "
               "releaseNotes: %4, minGatewayVersion: %5)")
        .arg(m_latestVersion, m_scriptStoragePath, IsoDateTime::toText(m_publishedAt),
             DiagnosticText::of(m_releaseNotes), DiagnosticText::of(m_minGatewayVersion));
}
