#pragma once

#include <QString>

// From lowest to highest; every level reaches the file.
enum class LogLevel
{
    Debug,
    Info,
    Warning,
    Error,
    Fatal
};

QString logLevelName(LogLevel level);
