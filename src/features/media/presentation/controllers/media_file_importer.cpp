/*
 * Imports files one at a time. readFile sorts each path on a worker into missing, unsupported or
 * read, and only files that were read are uploaded through MediaApplicationService. A missing
 * file, an unsupported file or any thrown exception becomes a MediaImportError row, and the loop
 * goes on. Progress is reported before and after each file, and the stop token is checked only at
 * the top of each pass.
 */
#include "features/media/presentation/controllers/media_file_importer.h"

#include "core/presentation/helpers/error_display_helper.h"
#include "core/utils/app_exception.h"
#include "core/utils/worker_task.h"
#include "features/media/application/media_application_service.h"
#include "features/media/domain/media_constants.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// What the disk said about one file.
struct FileContent
{
    enum class Kind
    {
        missing,
        unsupported,
        read
    };
    Kind kind = Kind::missing;
    QByteArray bytes;
};

// Runs on a worker: the existence check comes first, so that a vanished PNG reads "not found".
FileContent readFile(const QString &path)
{
    if (!QFileInfo::exists(path))
        return {FileContent::Kind::missing, {}};
    if (!MediaConstants::isImportableFileName(path))
        return {FileContent::Kind::unsupported, {}};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppException(QStringLiteral("Impossible de lire le fichier %1 : %2")
                               .arg(QDir::toNativeSeparators(path), file.errorString()));
    return {FileContent::Kind::read, file.readAll()};
}

} // namespace

MediaFileImporter::MediaFileImporter(std::shared_ptr<MediaApplicationService> mediaService)
    : m_mediaService(std::move(mediaService))
{}

QCoro::Task<MediaImportResult> MediaFileImporter::importFiles(QStringList paths, Progress onProgress,
                                                              PatientEntity patient, StateScope &scope,
                                                              QString userId, std::stop_token stop)
{
    const int total = int(paths.size());
    if (total == 0)
        co_return MediaImportResult();
    // report holds onProgress by reference, which is sound because both live in this coroutine for
    // the whole loop.
    const auto report = [&onProgress, total](int current, const std::optional<QString> &fileName) {
        if (onProgress)
            onProgress(current, total, fileName);
    };
    report(0, std::nullopt);

    int imported = 0;
    std::optional<QDateTime> lastDate;
    QList<MediaImportError> errors;
    int finished = 0;
    // finished lives outside the loop so that, after a stop, it still tells how many files were
    // handled.
    for (; finished < total; ++finished) {
        if (stop.stop_requested())
            break;
        const QString path = paths.at(finished);
        const QString name = QFileInfo(path).fileName();
        report(finished, name);
        std::optional<QString> failure;
        try {
            FileContent content = co_await runOnWorker([path] { return readFile(path); });
            if (content.kind == FileContent::Kind::missing) {
                failure = notFoundMessage;
            } else if (content.kind == FileContent::Kind::unsupported) {
                failure = unsupportedMessage;
            } else {
                const MediaEntity media = co_await m_mediaService->uploadMedia(std::move(content.bytes), name,
                                                                               patient, scope, userId);
                ++imported;
                // lastDate holds the date of the last media uploaded in path order, not the latest
                // date.
                lastDate = media.lastModifiedDate();
            }
        } catch (const std::exception &error) {
            failure = ErrorDisplayHelper().getErrorMessage(error);
        }
        if (failure)
            errors.append(MediaImportError(path, *failure));
        report(finished + 1, name);
    }
    report(finished, std::nullopt);
    // The result is cancelled exactly when the loop left early: for example, a stop requested
    // after 2 of 5 files gives finished 2 and a cancelled result.
    co_return MediaImportResult(imported, lastDate, errors, finished < total);
}
