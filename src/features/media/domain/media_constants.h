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
    // "jpg" for any type it does not know.
    static QString getExtensionFromMimeType(const QString &mimeType);
};
