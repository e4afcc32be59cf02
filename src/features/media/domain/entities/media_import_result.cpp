/*
 * Keeps an import's outcome as an immutable value; adding errors copies it into a new result, and
 * the text form lists each error through its own toString.
 */
#include "features/media/domain/entities/media_import_result.h"

#include "core/utils/iso_date_time.h"

#include <QStringList>

MediaImportResult::MediaImportResult(int importedCount, std::optional<QDateTime> lastDate,
                                     QList<MediaImportError> errors, bool cancelled)
    : m_importedCount(importedCount)
    , m_lastDate(std::move(lastDate))
    , m_errors(std::move(errors))
    , m_cancelled(cancelled)
{}

std::optional<QDate> MediaImportResult::lastDay() const
{
    // No date means nothing was uploaded, so there is no day to scroll to.
    if (!m_lastDate)
        return std::nullopt;
    // Converts to local time before taking the date, as MediaEntity::localDay does, so the day
    // matches the group the media list files it under.
    return m_lastDate->toLocalTime().date();
}

MediaImportResult MediaImportResult::withErrorsAppended(const QList<MediaImportError> &errors) const
{
    // QList's + keeps this result's errors first and the given ones after; count, date and cancel
    // flag carry over unchanged.
    return MediaImportResult(m_importedCount, m_lastDate, m_errors + errors, m_cancelled);
}

QString MediaImportResult::toString() const
{
    QStringList errors;
    for (const MediaImportError &error : m_errors)
        errors.append(error.toString());
    return QStringLiteral("MediaImportResult(importedCount: %1, lastDate: %2, errors: [%3], cancelled: %4)")
        .arg(m_importedCount)
        .arg(m_lastDate ? IsoDateTime::toText(*m_lastDate) : QStringLiteral("none"), errors.join(u", "),
             m_cancelled ? QStringLiteral("true") : QStringLiteral("false"));
}
