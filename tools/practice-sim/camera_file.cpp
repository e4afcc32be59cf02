/*
 * Turns a held photograph into its JSON listing entry and a readable log text; only the byte count
 * goes on the wire, never the bytes themselves.
 */
#include "camera_file.h"

#include "optional_json.h"

QJsonObject CameraFile::toWire() const
{
    QJsonObject wire{
        {QStringLiteral("fullPath"), fullPath},
        {QStringLiteral("size"), static_cast<double>(bytes.size())},
        {QStringLiteral("timestamp"), static_cast<double>(timestampMs)},
    };
    // Only a known type is written, so a camera that named none gives three keys rather than a
    // null.
    if (mimeType)
        wire.insert(QStringLiteral("mimeType"), *mimeType);
    return wire;
}

QString CameraFile::toString() const
{
    return QStringLiteral("CameraFile(fullPath=%1, mimeType=%2, timestampMs=%3, size=%4)")
        .arg(fullPath, OptionalJson::toText(mimeType), QString::number(timestampMs),
             QString::number(bytes.size()));
}
