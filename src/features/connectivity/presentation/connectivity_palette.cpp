/*
 * Maps the named colours and symbols of a display info onto theme colours and app icons, then
 * combines the two into one tinted icon for a status button.
 */
#include "features/connectivity/presentation/connectivity_palette.h"

#include "core/presentation/theme/app_theme_data.h"

// Red is handled after the switch, so a value outside the enum also gets the never-connected
// colour and the function always returns a colour.
QColor ConnectivityPalette::colour(ConnectivityDisplayInfo::Colour colour)
{
    switch (colour) {
    case ConnectivityDisplayInfo::Colour::green:
        return AppThemeData::connectedColor();
    case ConnectivityDisplayInfo::Colour::orange:
        return AppThemeData::disconnectedColor();
    case ConnectivityDisplayInfo::Colour::red:
        break;
    }
    return AppThemeData::neverConnectedColor();
}

AppIcons::Name ConnectivityPalette::icon(ConnectivityDisplayInfo::Symbol symbol)
{
    using Symbol = ConnectivityDisplayInfo::Symbol;
    // serverRack is drawn with the dns icon. cameraOff, and any value not listed, falls through to
    // noPhotography.
    switch (symbol) {
    case Symbol::cloudDone:
        return AppIcons::cloudDone;
    case Symbol::cloudOff:
        return AppIcons::cloudOff;
    case Symbol::cable:
        return AppIcons::cable;
    case Symbol::wifi:
        return AppIcons::wifi;
    case Symbol::wifiOff:
        return AppIcons::wifiOff;
    case Symbol::serverRack:
        return AppIcons::dns;
    case Symbol::camera:
        return AppIcons::photoCamera;
    case Symbol::cameraOff:
        break;
    }
    return AppIcons::noPhotography;
}

QIcon ConnectivityPalette::icon(const ConnectivityDisplayInfo &info)
{
    return AppIcons::icon(icon(info.symbol), colour(info.colour));
}
