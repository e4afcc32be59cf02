#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// One element of the body of "camera/files".
struct CameraFileModel
{
    // The gateway's own identifier of the file, sent back unchanged.
    QString fullPath;
    qint64 size = 0;
    std::optional<QString> mimeType;
    // Capture time, in milliseconds since 1970-01-01 UTC.
    qint64 timestamp = 0;

    static CameraFileModel fromJson(const QJsonObject &json);
    // Same keys; for diagnostics only.
    QJsonObject toJson() const;

    bool operator==(const CameraFileModel &) const = default;
};
