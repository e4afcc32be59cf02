#pragma once

#include "features/media/domain/entities/media_import_error.h"

#include <QDate>
#include <QDateTime>
#include <QList>

#include <optional>

// What an import of local files did: how many files arrived, the date of the last one (the day
// the media list then scrolls to) and the files that did not, in the order they were given.
// A cancelled import leaves out the files it never reached.
class MediaImportResult
{
public:
    MediaImportResult() = default;
    MediaImportResult(int importedCount, std::optional<QDateTime> lastDate, QList<MediaImportError> errors,
                      bool cancelled = false);

    int importedCount() const { return m_importedCount; }
    // The server's date of the last media uploaded; none when nothing was.
    const std::optional<QDateTime> &lastDate() const { return m_lastDate; }
    // The local day of lastDate, the one the media list groups that media under.
    std::optional<QDate> lastDay() const;
    const QList<MediaImportError> &errors() const { return m_errors; }
    bool hasErrors() const { return !m_errors.isEmpty(); }
    bool wasCancelled() const { return m_cancelled; }

    // The same import with these errors added after its own (files refused before it started).
    MediaImportResult withErrorsAppended(const QList<MediaImportError> &errors) const;

    bool operator==(const MediaImportResult &other) const = default;

    QString toString() const;

private:
    int m_importedCount = 0;
    std::optional<QDateTime> m_lastDate;
    QList<MediaImportError> m_errors;
    bool m_cancelled = false;
};
