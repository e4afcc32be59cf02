/*
 * Builds update states that callers derive from one another rather than edit. Each with-method
 * copies the state and replaces exactly one part, either the status or the whole Texts bundle.
 */
#include "features/gateway/domain/entities/gateway_ota_state.h"

#include "features/gateway/domain/entities/diagnostic_text.h"

GatewayOtaState::GatewayOtaState(GatewayOtaStatus status, Texts texts)
    : m_status(status)
    , m_texts(std::move(texts))
{}

GatewayOtaState GatewayOtaState::withStatus(GatewayOtaStatus status) const
{
    return GatewayOtaState(status, m_texts);
}

GatewayOtaState GatewayOtaState::withTexts(Texts texts) const
{
    // All four texts are replaced at once. A text left out of the new bundle becomes absent; it is
    // not kept from this state.
    return GatewayOtaState(m_status, std::move(texts));
}

QString GatewayOtaState::toString() const
{
    return QStringLiteral("GatewayOtaState(status: %1, latestVersionAvailable: %2, minGatewayVersion: %3, "
                          "releaseNotes: %4, errorMessage: %5)")
        .arg(gatewayOtaStatusName(m_status), DiagnosticText::of(m_texts.latestVersionAvailable),
             DiagnosticText::of(m_texts.minGatewayVersion), DiagnosticText::of(m_texts.releaseNotes),
             DiagnosticText::of(m_texts.errorMessage));
}
