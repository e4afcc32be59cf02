#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

// One log file of the gateway, whole, as logs and logs/latest hand it over.
struct GatewayLogFile
{
    QString fileName;
    QString content;
    QDateTime lastModified;

    // {"fileName","content","lastModified"}, the date as UTC ISO-8601 text.
    QJsonObject toWire() const;
    QString toString() const;
    bool operator==(const GatewayLogFile &other) const = default;
};
