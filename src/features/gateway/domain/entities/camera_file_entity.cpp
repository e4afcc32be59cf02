/*
 * Stores a camera file's fields and gives two diagnostic forms, JSON and text. Both forms write
 * the date through IsoDateTime.
 */
#include "features/gateway/domain/entities/camera_file_entity.h"

#include "core/utils/iso_date_time.h"
#include "features/gateway/domain/entities/diagnostic_text.h"

#include <QJsonValue>

CameraFileEntity::CameraFileEntity(QString fullPath, qint64 size, std::optional<QString> mimeType,
                                   QDateTime date)
    : m_fullPath(std::move(fullPath))
    , m_size(size)
    , m_mimeType(std::move(mimeType))
    , m_date(std::move(date))
{}

bool CameraFileEntity::operator==(const CameraFileEntity &other) const
{
    // QDateTime's own == compares instants, so a UTC date and the same moment in local time would
    // count as equal. Checking the time spec as well makes them differ, as their ISO texts do.
    return m_fullPath == other.m_fullPath && m_size == other.m_size && m_mimeType == other.m_mimeType &&
           m_date == other.m_date && m_date.timeSpec() == other.m_date.timeSpec();
}

QJsonObject CameraFileEntity::toJson() const
{
    // An absent MIME type becomes JSON null, not an empty string, while the text form writes it as
    // null through DiagnosticText.
    return {{QStringLiteral("fullPath"), m_fullPath},
            {QStringLiteral("size"), m_size},
            {QStringLiteral("mimeType"), m_mimeType ? QJsonValue(*m_mimeType) : QJsonValue()},
            {QStringLiteral("date"), IsoDateTime::toText(m_date)}};
}

QString CameraFileEntity::toString() const
{
    return QStringLiteral("CameraFileEntity(fullPath: %1, size: %2, mimeType: %3, date: %4)")
        .arg(m_fullPath, QString::number(m_size), DiagnosticText::of(m_mimeType),
             IsoDateTime::toText(m_date));
}
