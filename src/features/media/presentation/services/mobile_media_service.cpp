/*
 * Asks the file dialog service for several paths, filtered by the allowed extensions, and pairs
 * each path with its bare file name; no file is opened here.
 */
#include "features/media/presentation/services/mobile_media_service.h"

#include "core/services/i_file_dialog_service.h"
#include "features/media/domain/media_constants.h"

#include <QFileInfo>

MobileMediaService::MobileMediaService(std::shared_ptr<IFileDialogService> fileDialogs)
    : m_fileDialogs(std::move(fileDialogs))
{}

QCoro::Task<std::optional<QList<PickedMediaFile>>> MobileMediaService::pickFiles()
{
    const std::optional<QStringList> paths =
        co_await m_fileDialogs->openFilePaths(pickTitle, MediaConstants::getAllowedExtensionsForFilePicker());
    // A cancelled dialog and an empty choice both give nullopt, so callers never receive an empty
    // list.
    if (!paths || paths->isEmpty())
        co_return std::nullopt;
    QList<PickedMediaFile> files;
    for (const QString &path : *paths)
        files.append(PickedMediaFile(QFileInfo(path).fileName(), path));
    co_return files;
}
