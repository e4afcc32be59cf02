#pragma once

#include "core/utils/app_exception.h"

// A file that could not be opened, written or replaced; the path tells the support which one.
class FileSystemException : public AppException
{
public:
    FileSystemException(QString message, QString path);

    const QString &path() const { return m_path; }

    // "FileSystemException: <message>, path = '<path>'"
    QString toString() const override;

private:
    QString m_path;
};
