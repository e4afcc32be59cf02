/*
 * Keeps the allowed types in one list and their file extensions in a separate table, both built on
 * first use; the picker's extensions and the type check derive from them, while the download
 * extension table also knows types that are not allowed.
 */
#include "features/media/domain/media_constants.h"

#include <QHash>
#include <QMimeDatabase>

namespace {

const QString jpegType = QStringLiteral("image/jpeg");

const QHash<QString, QStringList> &extensionsOfAllowedTypes()
{
    static const QHash<QString, QStringList> table{
        {jpegType, {QStringLiteral("jpg"), QStringLiteral("jpeg")}}};
    return table;
}

} // namespace

const QStringList &MediaConstants::allowedMimeTypes()
{
    static const QStringList types{jpegType};
    return types;
}

bool MediaConstants::isValidMimeType(const QString &mimeType)
{
    // Lower-cases before comparing, so the types stored in the list must stay lower case.
    return allowedMimeTypes().contains(mimeType.toLower());
}

QStringList MediaConstants::getAllowedExtensionsForFilePicker()
{
    QStringList extensions;
    // A type missing from the extension table adds nothing, since value returns an empty list.
    for (const QString &type : allowedMimeTypes())
        extensions += extensionsOfAllowedTypes().value(type);
    return extensions;
}

bool MediaConstants::isImportableFileName(const QString &path)
{
    // MatchExtension decides by the name alone, so the file does not need to exist or be readable.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    return type.isValid() && type.name().compare(jpegType, Qt::CaseInsensitive) == 0;
}

QString MediaConstants::getExtensionFromMimeType(const QString &mimeType)
{
    static const QHash<QString, QString> table{{jpegType, QStringLiteral("jpg")},
                                               {QStringLiteral("image/png"), QStringLiteral("png")},
                                               {QStringLiteral("image/gif"), QStringLiteral("gif")},
                                               {QStringLiteral("image/webp"), QStringLiteral("webp")},
                                               {QStringLiteral("video/mp4"), QStringLiteral("mp4")},
                                               {QStringLiteral("video/quicktime"), QStringLiteral("mov")}};
    return table.value(mimeType.toLower(), QStringLiteral("jpg"));
}
