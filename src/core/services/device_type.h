#pragma once

#include <QString>

// Screen-size class of the window.
enum class DeviceType
{
    mobile,
    tablet,
    desktop
};

QString deviceTypeName(DeviceType type);
