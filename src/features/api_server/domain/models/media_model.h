#pragma once

#include <QJsonObject>
#include <QString>

// One picture of a patient as the practice server sends it.
struct MediaModel
{
    // Has the form of a file name; its stem is the medium's display name.
    QString id;
    QString mimeType;
    qint64 size = 0;
    // ISO-8601 text, parsed leniently only where the domain record is built.
    QString mediaDate;

    static MediaModel fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool operator==(const MediaModel &) const = default;
    QString toString() const;
};
