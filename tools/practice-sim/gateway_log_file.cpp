/*
 * Serializes one log file for the logs routes with lastModified through wireTimestamp, and gives a
 * debug string showing the content's length rather than its text.
 */
#include "gateway_log_file.h"

#include "wire_time.h"

QJsonObject GatewayLogFile::toWire() const
{
    return QJsonObject{
        {QStringLiteral("fileName"), fileName},
        {QStringLiteral("content"), content},
        {QStringLiteral("lastModified"), wireTimestamp(lastModified)},
    };
}

QString GatewayLogFile::toString() const
{
    return QStringLiteral("GatewayLogFile(fileName=%1, lastModified=%2, length=%3)")
        .arg(fileName, wireTimestamp(lastModified), QString::number(content.size()));
}
