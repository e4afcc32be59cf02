#pragma once

#include "core/services/device_type.h"

class QWidget;

// Adapts layouts to the width of the window a widget sits in.
class PlatformAdaptationService
{
public:
    // Below 600 logical pixels: mobile; below 1200: tablet; otherwise desktop.
    static DeviceType deviceTypeForWidth(int logicalWidth);

    DeviceType getDeviceType(const QWidget *context) const;
    bool isTabletScreen(const QWidget *context) const { return getDeviceType(context) == DeviceType::tablet; }
};
