#pragma once

#include <QJsonObject>
#include <QString>

// Usage statistics of one user. Older servers do not describe themselves, so the five server
// texts may be empty.
struct UserStatsModel
{
    qint64 patientsCount = 0;
    qint64 photosCount = 0;
    QString serverPlatform;
    QString serverOsVersion;
    QString serverHostname;
    QString serverVersion;
    QString serverChannel;

    static UserStatsModel fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool operator==(const UserStatsModel &) const = default;
    QString toString() const;
};
