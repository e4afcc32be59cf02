/*
 * Holds a failed file's path and message as given, and prints both for diagnostics.
 */
#include "features/media/domain/entities/media_import_error.h"

MediaImportError::MediaImportError(QString path, QString message)
    : m_path(std::move(path))
    , m_message(std::move(message))
{}

QString MediaImportError::toString() const
{
    return QStringLiteral("MediaImportError(path: %1, message: %2)").arg(m_path, m_message);
}
