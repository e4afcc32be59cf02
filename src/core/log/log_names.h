#pragma once

#include <QString>

// The two log instances: their files, and the registry name of the gateway one.
namespace LogNames {
inline const QString mainFile = QStringLiteral("main.log");
inline const QString gatewayFile = QStringLiteral("gateway.log");
inline const QString gatewayLog = QStringLiteral("gatewayLog");
} // namespace LogNames
