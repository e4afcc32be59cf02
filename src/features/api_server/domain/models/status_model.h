#pragma once

#include <QJsonObject>
#include <QString>

// Answer of the health probe; "ok" when the server is healthy.
struct StatusModel
{
    QString status;

    static StatusModel fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool operator==(const StatusModel &) const = default;
    QString toString() const;
};
