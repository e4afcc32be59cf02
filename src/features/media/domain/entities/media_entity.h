#pragma once

#include <QDateTime>
#include <QHashFunctions>
#include <QJsonObject>
#include <QString>

// A picture the practice server keeps for a patient. Its id has the form of a file name and
// reaches the three renditions (raw, preview, thumbnail).
class MediaEntity
{
public:
    MediaEntity(QString id, QDateTime lastModifiedDate, QString mimeType, qint64 size);

    const QString &id() const { return m_id; }
    // The last path component of the id without its last extension: "IMG_0012".
    const QString &name() const { return m_name; }
    // The picture's date; every ordering and the grouping by day follow it.
    const QDateTime &lastModifiedDate() const { return m_lastModifiedDate; }
    // The date as an instant and as a local day, worked out once: a conversion to local time
    // looks the zone up again each time, far too slow for every change to a list of thousands.
    qint64 instant() const { return m_instant; }
    const QDate &localDay() const { return m_localDay; }
    const QString &mimeType() const { return m_mimeType; }
    qint64 size() const { return m_size; }

    static QString nameFromId(const QString &id);

    bool operator==(const MediaEntity &other) const;

    // For diagnostics: "id", "name", "lastModifiedDate" (ISO-8601), "mimeType", "size".
    QJsonObject toJson() const;
    QString toString() const;

private:
    QString m_id;
    QString m_name;
    QDateTime m_lastModifiedDate;
    qint64 m_instant = 0;
    QDate m_localDay;
    QString m_mimeType;
    qint64 m_size = 0;
};

size_t qHash(const MediaEntity &media, size_t seed = 0);
