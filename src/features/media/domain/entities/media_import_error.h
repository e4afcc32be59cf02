#pragma once

#include <QString>

// One file an import could not bring in, with the reason shown to the user.
class MediaImportError
{
public:
    MediaImportError(QString path, QString message);

    // The whole path as it was given: the result dialog shows its base name and, on demand, all of it.
    const QString &path() const { return m_path; }
    const QString &message() const { return m_message; }

    bool operator==(const MediaImportError &other) const = default;

    QString toString() const;

private:
    QString m_path;
    QString m_message;
};
