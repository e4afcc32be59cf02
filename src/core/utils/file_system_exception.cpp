/*
 * Filesystem failure that carries its path, for example: FileSystemException: cannot open, path =
 * 'scan.png'.
 */
#include "core/utils/file_system_exception.h"

FileSystemException::FileSystemException(QString message, QString path)
    : AppException(std::move(message))
    , m_path(std::move(path))
{}

QString FileSystemException::toString() const
{
    return QStringLiteral("FileSystemException: %1, path = '%2'").arg(message(), m_path);
}
