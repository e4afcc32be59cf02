#pragma once

#include "features/gateway/domain/fleet_telemetry/gateway_fleet_observation.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>

// What the fleet telemetry remembers for the run: the last report that went through, the pause
// after one that failed, and whether one is being written. From it follows whether a description
// is worth a report: the user, the gateway or the camera changed, or the last report is 4 hours
// old. Times are the workstation's clock.
class GatewayFleetTelemetryMemo
{
public:
    static constexpr std::chrono::hours refreshAfter{4};
    static constexpr std::chrono::seconds retryPause{30};

    // False while a report is being written, and until the pause after a failure is over.
    bool mayStart(const QDateTime &now) const;
    bool isDue(const QString &uid, const GatewayFleetObservation &observation, const QDateTime &now) const;

    void started() { m_busy = true; }
    // Remembers what was reported, and when.
    void succeeded(const QString &uid, const GatewayFleetObservation &observation, const QDateTime &now);
    // Keeps the last report as it was, so that the same description is due again after the pause.
    void failed(const QDateTime &now);

private:
    struct Report
    {
        QString uid;
        QString gatewayKey;
        std::optional<QString> cameraKey;
        QDateTime at;
    };

    bool m_busy = false;
    std::optional<QDateTime> m_retryAfter;
    std::optional<Report> m_last;
};
