#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

// The body of "logs/latest" and one element of the body of "logs".
struct LogFileModel
{
    QString fileName;
    QString content;
    // UTC when the text has a zone designator, local otherwise.
    QDateTime lastModified;

    // Throws JsonTypeError for a missing or mistyped key, FormatException for a date that does not
    // parse.
    static LogFileModel fromJson(const QJsonObject &json);
    // Same keys, the date as ISO-8601 text; for diagnostics only.
    QJsonObject toJson() const;

    bool operator==(const LogFileModel &) const = default;
};
