/*
 * Gives the missing-address exception its one fixed message; the exception takes no arguments.
 */
#include "features/api_server/domain/server_configuration_exception.h"

ServerConfigurationException::ServerConfigurationException()
    : AppException(QStringLiteral("Server IP not set. Call setServerIp() first."))
{}
