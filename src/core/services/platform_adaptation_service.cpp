/*
 * Names the device types and sorts window widths into them. getDeviceType measures the top-level
 * window of the given widget; a null widget counts as width 0 and so gives mobile.
 */
#include "core/services/platform_adaptation_service.h"

#include <QWidget>

QString deviceTypeName(DeviceType type)
{
    switch (type) {
    case DeviceType::mobile:
        return QStringLiteral("mobile");
    case DeviceType::tablet:
        return QStringLiteral("tablet");
    case DeviceType::desktop:
        return QStringLiteral("desktop");
    }
    return {};
}

DeviceType PlatformAdaptationService::deviceTypeForWidth(int logicalWidth)
{
    // For example, 599 gives mobile, 600 and 1199 give tablet, and 1200 gives desktop.
    if (logicalWidth < 600)
        return DeviceType::mobile;
    if (logicalWidth < 1200)
        return DeviceType::tablet;
    return DeviceType::desktop;
}

DeviceType PlatformAdaptationService::getDeviceType(const QWidget *context) const
{
    // Qt widget geometry is already in logical (device-independent) pixels.
    return deviceTypeForWidth(context ? context->window()->width() : 0);
}
