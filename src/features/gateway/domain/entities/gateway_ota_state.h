#pragma once

#include "features/gateway/domain/entities/gateway_ota_status.h"

#include <QString>

#include <optional>

// The update status with what the last check or installation learnt: the latest release's version,
// minimum gateway version and notes, and the message of a failure. The default value is the
// initial state: status unknown, no texts.
class GatewayOtaState
{
public:
    struct Texts
    {
        std::optional<QString> latestVersionAvailable;
        std::optional<QString> minGatewayVersion;
        std::optional<QString> releaseNotes;
        std::optional<QString> errorMessage;

        bool operator==(const Texts &) const = default;
    };

    GatewayOtaState() = default;
    explicit GatewayOtaState(GatewayOtaStatus status, Texts texts = {});

    GatewayOtaStatus status() const { return m_status; }
    const std::optional<QString> &latestVersionAvailable() const { return m_texts.latestVersionAvailable; }
    const std::optional<QString> &minGatewayVersion() const { return m_texts.minGatewayVersion; }
    const std::optional<QString> &releaseNotes() const { return m_texts.releaseNotes; }
    const std::optional<QString> &errorMessage() const { return m_texts.errorMessage; }
    const Texts &texts() const { return m_texts; }

    // The same texts under another status.
    GatewayOtaState withStatus(GatewayOtaStatus status) const;
    // The same status under other texts.
    GatewayOtaState withTexts(Texts texts) const;

    bool operator==(const GatewayOtaState &) const = default;
    // "GatewayOtaState(status: …, latestVersionAvailable: …, minGatewayVersion: …, releaseNotes: …,
    // errorMessage: …)"
    QString toString() const;

private:
    GatewayOtaStatus m_status = GatewayOtaStatus::unknown;
    Texts m_texts;
};
