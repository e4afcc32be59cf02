/*
 * Stores the PNG bytes of the saved capture at a fixed file in the application data folder and
 * gives back that path.
 */
#include "features/external_source_capture/presentation/dialogs/capture_preview_file.h"

#include "core/utils/app_exception.h"

#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>

QString CapturePreviewFile::path()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(fileName);
}

QString CapturePreviewFile::write(const QByteArray &png)
{
    const QString target = path();
    // The data folder may not exist yet on a first save.
    QDir().mkpath(QFileInfo(target).absolutePath());
    // Written aside and renamed: the card never reads half a picture.
    QSaveFile file(target);
    // A failed open, a short write or a failed commit all raise the same error, carrying the
    // file's own message.
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit())
        throw AppException(
            QStringLiteral("Impossible d'enregistrer l'aperçu de la capture : %1").arg(file.errorString()));
    return target;
}
