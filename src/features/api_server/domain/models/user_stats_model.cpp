/*
 * Converts one user's statistics between JSON and the struct, with a text form for logs. The two
 * counts are required, while the five server descriptions are optional on reading. All seven keys
 * are always written back.
 */
#include "features/api_server/domain/models/user_stats_model.h"

#include "core/utils/json_reader.h"

UserStatsModel UserStatsModel::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, QStringLiteral("UserStatsModel"));
    // The server texts are read into plain QStrings, so for an older server an absent key ends up
    // as an empty text.
    return {
        .patientsCount = reader.requireInt(QStringLiteral("patientsCount")),
        .photosCount = reader.requireInt(QStringLiteral("photosCount")),
        .serverPlatform = reader.optionalString(QStringLiteral("serverPlatform")),
        .serverOsVersion = reader.optionalString(QStringLiteral("serverOsVersion")),
        .serverHostname = reader.optionalString(QStringLiteral("serverHostname")),
        .serverVersion = reader.optionalString(QStringLiteral("serverVersion")),
        .serverChannel = reader.optionalString(QStringLiteral("serverChannel")),
    };
}

QJsonObject UserStatsModel::toJson() const
{
    // Empty server texts are written as empty strings rather than left out, unlike an event's
    // optional fields.
    return {
        {QStringLiteral("patientsCount"), patientsCount},
        {QStringLiteral("photosCount"), photosCount},
        {QStringLiteral("serverPlatform"), serverPlatform},
        {QStringLiteral("serverOsVersion"), serverOsVersion},
        {QStringLiteral("serverHostname"), serverHostname},
        {QStringLiteral("serverVersion"), serverVersion},
        {QStringLiteral("serverChannel"), serverChannel},
    };
}

QString UserStatsModel::toString() const
{
    return QStringLiteral("UserStatsModel(patientsCount: %1, photosCount: %2, serverPlatform: %3, "
                          "serverOsVersion: %4, serverHostname: %5, serverVersion: %6, serverChannel: %7)")
        .arg(QString::number(patientsCount), QString::number(photosCount), serverPlatform, serverOsVersion,
             serverHostname, serverVersion, serverChannel);
}
