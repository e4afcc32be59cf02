#pragma once

#include <QString>
#include <QStringList>

// Which pictures the client shows and how it names their files.
class MediaConstants
{
public:
    static const QStringList &allowedMimeTypes();
    // Case-insensitive: the server may write "IMAGE/JPEG".
    static bool isValidMimeType(const QString &mimeType);
    static QStringList getAllowedExtensionsForFilePicker();
    // Whether a file may be imported, by the type its extension names in the common table
    // ("photo.JPG" and "scan.jpeg" may; "scan.png" and "notes" may not).
    static bool isImportableFileName(const QString &path);
    // "jpg" for any type it does not know.
    static QString getExtensionFromMimeType(const QString &mimeType);
};
