#pragma once

#include <QString>

#include <exception>

// Decides which error and exception entries are worth a cloud record. Time-outs of the HTTP
// client and the expected failures of server discovery happen every day on a healthy practice
// network and would drown the real failures support looks for.
class CloudLogFilter
{
public:
    static inline const QString discoveryFailureMessage =
        QStringLiteral("An error occurred discovering the server IP address");
    static inline const QString serverIpNotFound = QStringLiteral("Server IP could not be found");

    static bool accepts(const QString &message, const std::exception *error);
};
