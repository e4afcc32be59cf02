#pragma once

#include <QString>

#include <optional>

// How one peer shows in the status icons: colour for its state, symbol, sentence, second line and
// battery badge. Colours and symbols are named here and drawn by the screens.
struct ConnectivityDisplayInfo
{
    enum class Colour
    {
        green,  // connected: a heartbeat at most 15 s old
        orange, // disconnected: an older heartbeat
        red,    // never connected (or, for the camera, none attached)
    };
    enum class Symbol
    {
        cloudDone,
        cloudOff,
        cable,
        wifi,
        wifiOff,
        serverRack,
        camera,
        cameraOff,
    };

    Colour colour = Colour::red;
    Symbol symbol = Symbol::cloudOff;
    QString label;
    std::optional<QString> detail;
    std::optional<QString> badgeText;
    std::optional<Colour> badgeColour; // none: the badge takes `colour`

    // The tooltip: the sentence, and the detail on a second line.
    QString tooltip() const;
    QString toString() const;
    bool operator==(const ConnectivityDisplayInfo &) const = default;
};
