#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// A photograph waiting in the gateway's memory. The full path is the gateway's own identifier:
// it is sent back unchanged to download, delete or release the file.
class CameraFileEntity
{
public:
    CameraFileEntity(QString fullPath, qint64 size, std::optional<QString> mimeType, QDateTime date);

    const QString &fullPath() const { return m_fullPath; }
    // In bytes.
    qint64 size() const { return m_size; }
    const std::optional<QString> &mimeType() const { return m_mimeType; }
    // The capture time, in local time.
    const QDateTime &date() const { return m_date; }

    // Field by field; the dates must also agree on their time spec, as their text forms do.
    bool operator==(const CameraFileEntity &other) const;

    // For diagnostics: "fullPath", "size", "mimeType" and "date" (ISO-8601).
    QJsonObject toJson() const;
    // "CameraFileEntity(fullPath: …, size: …, mimeType: …, date: …)"
    QString toString() const;

private:
    QString m_fullPath;
    qint64 m_size;
    std::optional<QString> m_mimeType;
    QDateTime m_date;
};
