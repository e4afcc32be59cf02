#pragma once

#include "core/presentation/widgets/app_icons.h"
#include "features/connectivity/domain/entities/connectivity_display_info.h"

#include <QColor>

// The drawn form of a peer's display: its colour and its symbol's icon.
class ConnectivityPalette
{
public:
    static QColor colour(ConnectivityDisplayInfo::Colour colour);
    static AppIcons::Name icon(ConnectivityDisplayInfo::Symbol symbol);
    static QIcon icon(const ConnectivityDisplayInfo &info);
};
