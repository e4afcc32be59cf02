/*
 * Turns the heartbeat statuses of five peers into display rows: colour, symbol, title, detail and
 * battery badge. Every peer goes through display, which picks green, orange or red depending on
 * whether a timestamp exists and whether it is fresh. The gateway box and the camera then add a
 * name and a battery label, but only in the green case. Battery values are clamped and rounded to
 * the nearest ten before they become a label or a colour.
 */
#include "features/connectivity/application/connectivity_service.h"

#include "core/utils/heartbeat_freshness.h"
#include "core/utils/relative_time_formatter.h"

#include <algorithm>

namespace {

using Colour = ConnectivityDisplayInfo::Colour;
using Symbol = ConnectivityDisplayInfo::Symbol;

enum class State
{
    fresh,
    stale,
    none,
};

// No timestamp means the peer has never been seen; otherwise the freshness rule of
// HeartbeatFreshness decides.
State stateOf(const std::optional<QDateTime> &timestamp, const QDateTime &now)
{
    if (!timestamp)
        return State::none;
    return ConnectivityService::isHeartbeatFresh(timestamp, now) ? State::fresh : State::stale;
}

QString seen(const QDateTime &timestamp, const QDateTime &now)
{
    // The relative time is formatted for the "fr" locale, giving "(vu …)".
    return QStringLiteral("(vu %1)").arg(RelativeTimeFormatter::format(timestamp, now, QStringLiteral("fr")));
}

// The three rows of one peer: what it shows when connected, disconnected and never connected.
struct PeerTexts
{
    // freshSymbol is used only in the fresh state; otherSymbol covers both stale and never
    // connected.
    Symbol freshSymbol;
    Symbol otherSymbol;
    QString connected;
    QString disconnected;
    QString neverConnected;
};

ConnectivityDisplayInfo display(const PeerTexts &texts, const std::optional<QDateTime> &timestamp,
                                const QDateTime &now, const std::optional<QString> &freshDetail)
{
    // Fresh is green with freshDetail as the detail; stale is orange with the "(vu …)" text; none
    // falls through to red with no detail. The two trailing members always start empty here.
    switch (stateOf(timestamp, now)) {
    case State::fresh:
        return {Colour::green, texts.freshSymbol, texts.connected, freshDetail, {}, {}};
    case State::stale:
        return {Colour::orange, texts.otherSymbol, texts.disconnected, seen(*timestamp, now), {}, {}};
    case State::none:
        break;
    }
    return {Colour::red, texts.otherSymbol, texts.neverConnected, {}, {}, {}};
}

template <typename Status> std::optional<QDateTime> timestampOf(const std::optional<Status> &status)
{
    return status ? std::optional(status->lastHeartbeatTimestamp) : std::nullopt;
}

std::optional<QString> trimmed(const std::optional<QString> &text)
{
    return text ? std::optional(text->trimmed()) : std::nullopt;
}

} // namespace

bool ConnectivityService::isHeartbeatFresh(const std::optional<QDateTime> &timestamp, const QDateTime &now)
{
    return HeartbeatFreshness::isFresh(timestamp, now);
}

ConnectivityDisplayInfo
ConnectivityService::getApiServerDisplayInfo(const std::optional<ApiServerHeartbeatStatus> &status,
                                             const QDateTime &now) const
{
    // When connected, the detail is the server's IP.
    return display({Symbol::cloudDone, Symbol::cloudOff, QStringLiteral("Serveur connecté"),
                    QStringLiteral("Serveur déconnecté"), QStringLiteral("Serveur non connecté")},
                   timestampOf(status), now, status ? std::optional(status->serverIp) : std::nullopt);
}

ConnectivityDisplayInfo ConnectivityService::getApiServerWebSocketDisplayInfo(
    const std::optional<ApiServerWebSocketHeartbeatStatus> &status, const QDateTime &now) const
{
    // The real-time channel uses lastPongTimestamp instead of lastHeartbeatTimestamp, and shows
    // the same symbol in every state.
    return display({Symbol::cable, Symbol::cable, QStringLiteral("Temps réel connecté"),
                    QStringLiteral("Temps réel déconnecté"), QStringLiteral("Temps réel non connecté")},
                   status ? std::optional(status->lastPongTimestamp) : std::nullopt, now,
                   status ? std::optional(status->serverIp) : std::nullopt);
}

ConnectivityDisplayInfo
ConnectivityService::getAccessPointDisplayInfo(const std::optional<AccessPointHeartbeatStatus> &status,
                                               const QDateTime &now) const
{
    return display({Symbol::wifi, Symbol::wifiOff, QStringLiteral("Point d'accès connecté"),
                    QStringLiteral("Point d'accès déconnecté"), QStringLiteral("Point d'accès non connecté")},
                   timestampOf(status), now, status ? std::optional(status->accessPointIp) : std::nullopt);
}

ConnectivityDisplayInfo
ConnectivityService::getGatewayBoxDisplayInfo(const std::optional<GatewayHeartbeatStatus> &status,
                                              const QDateTime &now) const
{
    ConnectivityDisplayInfo info =
        display({Symbol::serverRack, Symbol::serverRack, QStringLiteral("Box connectée"),
                 QStringLiteral("Box déconnectée"), QStringLiteral("Box non connectée")},
                timestampOf(status), now, std::nullopt);
    // Green implies a timestamp, and so a status, which is what makes dereferencing status below
    // valid.
    if (info.colour != Colour::green)
        return info;
    const GatewayNodeEntity &node = status->gatewayInfo.gateway();
    const QString name = node.name().trimmed();
    const std::optional<QString> battery = batteryPercentLabel(node.batteryPercent());
    // Examples: name "A" with 83 % gives "A · 80%"; no name with 83 % gives "Box · 80%"; with
    // neither, the detail is "Box connectée".
    if (!name.isEmpty())
        info.detail = battery ? name + QStringLiteral(" · ") + *battery : name;
    else
        info.detail = battery ? QStringLiteral("Box · ") + *battery : QStringLiteral("Box connectée");
    info.badgeText = battery;
    info.badgeColour = batteryColour(node.batteryPercent());
    return info;
}

ConnectivityDisplayInfo
ConnectivityService::getCameraDisplayInfo(const std::optional<GatewayHeartbeatStatus> &status,
                                          const QDateTime &now) const
{
    const PeerTexts texts{Symbol::camera, Symbol::cameraOff, QStringLiteral("Appareil photo connecté"),
                          QStringLiteral("Appareil photo déconnecté"),
                          QStringLiteral("Appareil photo non connecté")};
    // For the camera, green also requires a camera name.
    ConnectivityDisplayInfo info = display(texts, timestampOf(status), now, std::nullopt);
    if (info.colour != Colour::green)
        return info;
    const std::optional<QString> name = cameraName(status->gatewayInfo);
    if (!name)
        return display(texts, std::nullopt, now, std::nullopt);
    const std::optional<CameraCapabilitiesEntity> &capabilities =
        status->gatewayInfo.camera()->capabilities();
    const std::optional<int> percent = capabilities ? capabilities->batteryPercent() : std::nullopt;
    const std::optional<QString> battery = batteryPercentLabel(percent);
    info.detail = battery ? *name + QStringLiteral(" · ") + *battery : *name;
    info.badgeText = battery;
    info.badgeColour = batteryColour(percent);
    return info;
}

QString ConnectivityService::getFormattedLastHeartbeat(const std::optional<QDateTime> &timestamp,
                                                       const QDateTime &now)
{
    // Example: a timestamp gives local "dd/MM/yyyy HH:mm:ss" followed by the relative time in
    // parentheses; no timestamp gives "Inconnue".
    if (!timestamp)
        return QStringLiteral("Inconnue");
    return timestamp->toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QStringLiteral(" (") +
           RelativeTimeFormatter::format(*timestamp, now, QStringLiteral("fr")) + QLatin1Char(')');
}

std::optional<int> ConnectivityService::quantizeBatteryPercent(std::optional<int> percent)
{
    if (!percent)
        return std::nullopt;
    // Rounds half up to a multiple of ten. Examples: 83 gives 80, 85 gives 90, 4 gives 0, and 150
    // is clamped to 100 and stays 100.
    return (std::clamp(*percent, 0, 100) + 5) / 10 * 10;
}

std::optional<QString> ConnectivityService::batteryPercentLabel(std::optional<int> percent)
{
    const std::optional<int> quantized = quantizeBatteryPercent(percent);
    return quantized ? std::optional(QString::number(*quantized) + QLatin1Char('%')) : std::nullopt;
}

std::optional<ConnectivityDisplayInfo::Colour> ConnectivityService::batteryColour(std::optional<int> percent)
{
    const std::optional<int> quantized = quantizeBatteryPercent(percent);
    // Thresholds on the rounded value: 50 and above gets no colour, 30 to 40 gets orange, 0 to 20
    // gets red. Example: 36 rounds to 40, so orange; 24 rounds to 20, so red.
    if (!quantized || *quantized > 40)
        return std::nullopt;
    return *quantized <= 20 ? Colour::red : Colour::orange;
}

std::optional<QString> ConnectivityService::cameraName(const GatewayInfoEntity &info)
{
    if (!info.camera())
        return std::nullopt;
    const std::optional<QString> name = trimmed(info.camera()->name());
    // Trimmed first, so a name made only of spaces counts as no name.
    return name && !name->isEmpty() ? name : std::nullopt;
}
