/*
 * Builds the upload name of a gateway photograph from its path and the upload time. When its MIME
 * type says JPEG and the name has no JPEG extension, a .jpg extension is added.
 */
#include "features/live_import/domain/gateway_media_upload_name.h"

#include <QFileInfo>

namespace {

const QString jpegMimeType = QStringLiteral("image/jpeg");

bool isAnnouncedJpeg(const CameraFileEntity &file)
{
    // A missing type counts as empty, and surrounding spaces and case are ignored, so " Image/JPEG
    // " matches.
    return file.mimeType().value_or(QString()).trimmed().toLower() == jpegMimeType;
}

bool hasJpegExtension(const QString &name)
{
    return name.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive) ||
           name.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive);
}

} // namespace

QString gatewayMediaUploadName(const CameraFileEntity &file, qint64 uploadTimeMs)
{
    const QFileInfo path(file.fullPath());
    const QString suffix = path.suffix();
    // completeBaseName keeps every dot but the last one, so a.b.jpg becomes a.b_<time>.jpg.
    QString name = QStringLiteral("%1_%2").arg(path.completeBaseName()).arg(uploadTimeMs);
    if (!suffix.isEmpty())
        name += QLatin1Char('.') + suffix;
    // The check runs on the name just built: IMG_1.JPEG keeps its extension, while IMG_1.png
    // announced as JPEG becomes IMG_1_<time>.png.jpg.
    if (isAnnouncedJpeg(file) && !hasJpegExtension(name))
        name += QStringLiteral(".jpg");
    return name;
}
