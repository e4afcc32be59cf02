/*
 * Builds an immutable media value from the server's fields and works out the rest once: the name
 * from the id, and the date's epoch instant and local calendar day, which the sort and grouping
 * helpers read instead of converting again. Equality, the JSON and text forms and the hash all
 * work from the stored fields.
 */
#include "features/media/domain/entities/media_entity.h"

#include "core/utils/iso_date_time.h"
#include "core/utils/path_text.h"

// Members are initialised in declaration order, so m_name, m_instant and m_localDay read m_id and
// m_lastModifiedDate after those were moved in; reordering the fields in the header would make
// them read moved-from values.
MediaEntity::MediaEntity(QString id, QDateTime lastModifiedDate, QString mimeType, qint64 size)
    : m_id(std::move(id))
    , m_name(nameFromId(m_id))
    , m_lastModifiedDate(std::move(lastModifiedDate))
    , m_instant(m_lastModifiedDate.toMSecsSinceEpoch())
    , m_localDay(m_lastModifiedDate.toLocalTime().date())
    , m_mimeType(std::move(mimeType))
    , m_size(size)
{}

QString MediaEntity::nameFromId(const QString &id)
{
    const QString fileName = PathText::lastComponent(id);
    // For a last component "IMG_0012.JPG" this gives "IMG_0012", for "archive.tar.gz" it gives
    // "archive.tar", and a name with no dot is kept whole.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}

bool MediaEntity::operator==(const MediaEntity &other) const
{
    // QDateTime equality compares instants only, so the time spec is compared as well: the same
    // moment in UTC and in local time makes two different entities here.
    return m_id == other.m_id && m_name == other.m_name && m_lastModifiedDate == other.m_lastModifiedDate &&
           m_lastModifiedDate.timeSpec() == other.m_lastModifiedDate.timeSpec() &&
           m_mimeType == other.m_mimeType && m_size == other.m_size;
}

QJsonObject MediaEntity::toJson() const
{
    return QJsonObject{{QStringLiteral("id"), m_id},
                       {QStringLiteral("name"), m_name},
                       {QStringLiteral("lastModifiedDate"), IsoDateTime::toText(m_lastModifiedDate)},
                       {QStringLiteral("mimeType"), m_mimeType},
                       {QStringLiteral("size"), m_size}};
}

QString MediaEntity::toString() const
{
    return QStringLiteral("MediaEntity(id: %1, name: %2, lastModifiedDate: %3, mimeType: %4, size: %5)")
        .arg(m_id, m_name, IsoDateTime::toText(m_lastModifiedDate), m_mimeType)
        .arg(m_size);
}

size_t qHash(const MediaEntity &media, size_t seed)
{
    // Hashes the fields equality compares except the name, which follows from the id, so equal
    // entities hash alike.
    return qHashMulti(seed, media.id(), media.lastModifiedDate().toMSecsSinceEpoch(),
                      int(media.lastModifiedDate().timeSpec()), media.mimeType(), media.size());
}
