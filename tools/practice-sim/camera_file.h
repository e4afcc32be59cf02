#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// One photograph held in the gateway's memory until a client deletes or releases it.
struct CameraFile
{
    QString fullPath;                // the gateway's own identifier, e.g. /DCIM/100CAMERA/IMG_0001.JPG
    std::optional<QString> mimeType; // some cameras say nothing; the client then goes by the name
    qint64 timestampMs = 0;          // capture time, milliseconds since the epoch
    QByteArray bytes;

    // {"fullPath","size","mimeType","timestamp"}; "mimeType" is left out when unknown.
    QJsonObject toWire() const;
    QString toString() const;
    bool operator==(const CameraFile &other) const = default;
};
