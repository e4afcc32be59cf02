#pragma once

#include <QJsonObject>
#include <QString>

// The inner object of an error answer: a machine-readable code and a message for people.
struct ServerErrorDetailModel
{
    QString code;
    QString message;

    static ServerErrorDetailModel fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool operator==(const ServerErrorDetailModel &) const = default;
    QString toString() const;
};
