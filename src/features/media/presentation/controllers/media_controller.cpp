/*
 * Carries out the media menu actions: every one starts with fetch, which picks the raw or preview
 * download use case by variant. The bytes then go to one of three places: a save dialog followed
 * by a write on a worker thread, the clipboard, or, in a batch, a folder where each file is
 * created under a name handed out by one shared SafeFileName. Deletions wait on a confirmation
 * dialog through DialogAwaiter, then go through MediaApplicationService one media at a time. Each
 * failure is logged with a message for its action and rethrown, except inside a batch download,
 * where an item's failure ends with a log and a toast.
 */
#include "features/media/presentation/controllers/media_controller.h"

#include "core/log/i_log_repository.h"
#include "core/presentation/controllers/loading_dialog_controller.h"
#include "core/presentation/controllers/snackbar_controller.h"
#include "core/presentation/helpers/dialog_awaiter.h"
#include "core/presentation/theme/app_theme_data.h"
#include "core/presentation/widgets/loading_dialog.h"
#include "core/services/file_system_service.h"
#include "core/services/i_file_dialog_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/file_system_exception.h"
#include "core/utils/replacing_file_writer.h"
#include "core/utils/safe_file_name.h"
#include "core/utils/worker_task.h"
#include "features/auth/domain/get_current_id_use_case.h"
#include "features/media/application/media_application_service.h"
#include "features/media/domain/usecases/download_media_preview_use_case.h"
#include "features/media/domain/usecases/download_media_raw_use_case.h"
#include "features/media/domain/utils/media_utils.h"
#include "features/media/presentation/services/media_clipboard_service.h"
#include "features/media/presentation/widgets/delete_media_dialog.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>

namespace {

// A batch whose names keep being taken by someone else between the check and the write stops
// trying after this many numbers.
constexpr int newFileAttempts = 100;

// Only the action and the media's name go into this text; the exception itself is passed beside it
// to logError.
QString downloadFailure(const MediaEntity &media)
{
    return QStringLiteral("Error downloading media: %1").arg(media.name());
}

QString copyFailure(const MediaEntity &media)
{
    return QStringLiteral("Error copying media: %1").arg(media.name());
}

QString batchDeleteFailure()
{
    return QStringLiteral("Error deleting selected medias");
}

QString batchDownloadFailure()
{
    return QStringLiteral("Error in batch download");
}

QString batchItemFailure(const MediaEntity &media)
{
    return QStringLiteral("Error downloading media %1").arg(media.name());
}

QString batchItemToast(const MediaEntity &media)
{
    return QStringLiteral("Erreur lors du téléchargement de %1").arg(media.name());
}

// Only raw gets the raw title; every other variant, preview included, gets the preview title.
QString saveTitle(MediaImageVariant variant)
{
    return variant == MediaImageVariant::raw ? MediaController::saveRawTitle
                                             : MediaController::savePreviewTitle;
}

// Dialogs hang off the top-level window of the asking widget rather than the widget itself; a null
// context gives a dialog with no parent.
QWidget *dialogParent(QWidget *context)
{
    return context ? context->window() : nullptr;
}

// Every write failure leaves through this one AppException, with the path in the platform's native
// separators so it reads like the path the user sees.
[[noreturn]] void throwWriteFailure(const QString &path, const QString &reason)
{
    throw AppException(
        QStringLiteral("Impossible d'écrire le fichier %1 : %2").arg(QDir::toNativeSeparators(path), reason));
}

// The user confirmed replacing in the save dialog.
void writeReplacing(const QString &path, const QByteArray &bytes)
{
    // FileSystemException from the writer is turned into the same AppException text that writeNew
    // uses, so both save paths report failures alike.
    try {
        ReplacingFileWriter::write(path, bytes);
    } catch (const FileSystemException &failure) {
        throwWriteFailure(failure.path(), failure.message());
    }
}

// Creates a file that did not exist, under the name `names` gives for `wanted`; a name taken
// after the folder was read (another program, another batch) moves on to the next number.
QString writeNew(const QString &folder, SafeFileName &names, const QString &wanted, const QByteArray &bytes)
{
    const QDir directory(folder);
    // Each pass asks names for a new candidate for the same wanted name, so a name lost to another
    // program is followed by the next one claim gives, up to newFileAttempts tries.
    for (int attempt = 0; attempt < newFileAttempts; ++attempt) {
        const QString path = directory.filePath(names.claim(wanted));
        QFile file(path);
        // NewOnly makes open fail when the file already exists, so an existing file is never
        // truncated, and the check and the creation happen as one step.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // A failed open with the file present means the name was taken, and the next name is
            // tried; with no file present the failure has some other cause and is thrown at once.
            if (QFile::exists(path))
                continue;
            throwWriteFailure(path, file.errorString());
        }
        // A short write or a failed flush removes the partial file so the folder keeps no
        // truncated copy; the reason is read first so the message describes the write.
        if (file.write(bytes) != bytes.size() || !file.flush()) {
            const QString reason = file.errorString();
            file.remove();
            throwWriteFailure(path, reason);
        }
        return path;
    }
    // Reached only when every try found its name taken; the message names the wanted file, not the
    // last candidate.
    throwWriteFailure(directory.filePath(wanted), QStringLiteral("aucun nom libre"));
}

// With no context, no dialog is shown and a null pointer comes back, which closeProgress ignores.
// Otherwise the topmost loading dialog on the context is taken to be the one just opened.
QPointer<LoadingDialog> openProgress(QWidget *context)
{
    if (!context)
        return nullptr;
    LoadingDialogController::showLoadingDialog(context, MediaController::copyingText);
    return LoadingDialogController::topmostDialog(context);
}

// Closes the dialog this operation opened, even when its screen went away meanwhile: a modal
// dialog left behind would lock the window.
void closeProgress(const QPointer<LoadingDialog> &dialog)
{
    // A null pointer, whether from a missing context or from a dialog already destroyed, is
    // skipped.
    if (dialog)
        dialog->finish();
}

bool isConfirmed(const QPointer<QMessageBox> &box)
{
    // Only a click on the button that newBatchDeleteConfirmation named deleteButton counts. A
    // destroyed box, Cancel, Escape, or no click at all gives false.
    return box && box->clickedButton() &&
           box->clickedButton() == box->findChild<QPushButton *>(QStringLiteral("deleteButton"));
}

// Holds its own copies: the dialog may outlive the call that opened it.
QCoro::Task<> deleteAsCurrentUser(std::shared_ptr<MediaApplicationService> service,
                                  std::shared_ptr<GetCurrentIdUseCase> currentId, MediaEntity media,
                                  PatientEntity patient, StateScope *scope)
{
    // The user id is read when the dialog runs the deletion, not when the dialog is built.
    const QString userId = currentId->execute();
    // scope is the root scope captured by address in newDeleteDialog; this is the only place it is
    // dereferenced.
    co_await service->deleteMedia(media, patient, *scope, userId);
}

} // namespace

// m_importer is built from m_mediaService after it has been moved in. This works only because
// m_importer is declared after m_mediaService, and members are initialised in declaration order.
MediaController::MediaController(std::shared_ptr<DownloadMediaRawUseCase> downloadRaw,
                                 std::shared_ptr<DownloadMediaPreviewUseCase> downloadPreview,
                                 std::shared_ptr<MediaApplicationService> mediaService,
                                 std::shared_ptr<MediaClipboardService> clipboard,
                                 std::shared_ptr<IFileDialogService> fileDialogs,
                                 std::shared_ptr<FileSystemService> fileSystem,
                                 std::shared_ptr<ILogRepository> log,
                                 std::shared_ptr<GetCurrentIdUseCase> currentId,
                                 ThumbnailFactory thumbnailFactory)
    : m_downloadRaw(std::move(downloadRaw))
    , m_downloadPreview(std::move(downloadPreview))
    , m_mediaService(std::move(mediaService))
    , m_clipboard(std::move(clipboard))
    , m_fileDialogs(std::move(fileDialogs))
    , m_fileSystem(std::move(fileSystem))
    , m_log(std::move(log))
    , m_currentId(std::move(currentId))
    , m_thumbnailFactory(std::move(thumbnailFactory))
    , m_importer(m_mediaService)
{}

QCoro::Task<bool> MediaController::downloadMediaPreview(MediaEntity media, QString patientId, QString userId)
{
    return download(MediaImageVariant::preview, std::move(media), std::move(patientId), std::move(userId));
}

QCoro::Task<bool> MediaController::downloadMediaRaw(MediaEntity media, QString patientId, QString userId)
{
    return download(MediaImageVariant::raw, std::move(media), std::move(patientId), std::move(userId));
}

// The widget is wrapped in a QPointer so that code after each await can tell whether the screen
// was destroyed.
QCoro::Task<> MediaController::copyMediaPreview(QWidget *context, MediaEntity media, QString patientId,
                                                QString userId)
{
    return copy(MediaImageVariant::preview, QPointer<QWidget>(context), std::move(media),
                std::move(patientId), std::move(userId));
}

QCoro::Task<> MediaController::copyMediaRaw(QWidget *context, MediaEntity media, QString patientId,
                                            QString userId)
{
    return copy(MediaImageVariant::raw, QPointer<QWidget>(context), std::move(media), std::move(patientId),
                std::move(userId));
}

// Same wrapping as for copy: the batch checks the pointer before it shows toasts or opens the file
// manager.
QCoro::Task<bool> MediaController::downloadSelectedMediaRaws(QWidget *context, PatientEntity patient,
                                                             QList<MediaEntity> selection, QString userId)
{
    return downloadSelected(MediaImageVariant::raw, QPointer<QWidget>(context), std::move(patient),
                            std::move(selection), std::move(userId));
}

QCoro::Task<bool> MediaController::downloadSelectedMediaPreviews(QWidget *context, PatientEntity patient,
                                                                 QList<MediaEntity> selection, QString userId)
{
    return downloadSelected(MediaImageVariant::preview, QPointer<QWidget>(context), std::move(patient),
                            std::move(selection), std::move(userId));
}

QCoro::Task<QByteArray> MediaController::fetch(MediaImageVariant variant, MediaEntity media,
                                               QString patientId, QString userId)
{
    // Only raw uses the raw use case; any other variant is downloaded as a preview.
    if (variant == MediaImageVariant::raw)
        co_return co_await m_downloadRaw->execute(media, patientId, userId);
    co_return co_await m_downloadPreview->execute(media, patientId, userId);
}

QCoro::Task<bool> MediaController::download(MediaImageVariant variant, MediaEntity media, QString patientId,
                                            QString userId)
{
    // While a shared_ptr owns the controller, this lock keeps it alive until the coroutine ends. A
    // controller owned any other way gets a null lock and nothing is held.
    const auto keepAlive = weak_from_this().lock();
    try {
        const QString fileName = MediaUtils::downloadName(media);
        // A failed download throws before the dialog ever opens.
        const QByteArray bytes = co_await fetch(variant, media, patientId, userId);
        const std::optional<QString> path =
            co_await m_fileDialogs->saveFilePath(saveTitle(variant), fileName);
        // Cancelling the dialog is not an error: nothing is logged and false comes back.
        if (!path)
            co_return false;
        // The write runs on a worker so the window's thread stays free, and the path and bytes are
        // copied into the lambda for that thread. writeReplacing is used because this path came
        // from the save dialog.
        co_await runOnWorker([path = *path, bytes] { writeReplacing(path, bytes); });
        co_return true;
    } catch (const std::exception &error) {
        m_log->logError(downloadFailure(media), error);
        // Rethrown unchanged after logging so the caller can show its own toast.
        throw;
    }
}

QCoro::Task<> MediaController::copy(MediaImageVariant variant, QPointer<QWidget> context, MediaEntity media,
                                    QString patientId, QString userId)
{
    const auto keepAlive = weak_from_this().lock();
    // The dialog opens before the fetch, so it covers both the download and the clipboard step.
    const QPointer<LoadingDialog> progress = openProgress(context);
    try {
        const QByteArray bytes = co_await fetch(variant, media, patientId, userId);
        co_await m_clipboard->copyJpeg(bytes);
    } catch (const std::exception &error) {
        m_log->logError(copyFailure(media), error);
        // The dialog is closed on both paths: here before the rethrow, and after the try block on
        // success.
        closeProgress(progress);
        throw;
    }
    closeProgress(progress);
}

DeleteMediaDialog *MediaController::newDeleteDialog(QWidget *context, const MediaEntity &media,
                                                    const PatientEntity &patient, StateScope &scope) const
{
    // With no factory the dialog gets a null thumbnail. The thumbnail is built without a parent
    // and handed to the dialog.
    QWidget *thumbnail = m_thumbnailFactory ? m_thumbnailFactory(media, patient.id(), nullptr) : nullptr;
    // The root scope lives as long as the process.
    auto deletion = [service = m_mediaService, currentId = m_currentId, media, patient, scope = &scope] {
        return deleteAsCurrentUser(service, currentId, media, patient, scope);
    };
    // The dialog is created but not shown. The caller opens it and later schedules its deletion.
    return new DeleteMediaDialog(thumbnail, std::move(deletion), dialogParent(context));
}

QCoro::Task<bool> MediaController::deleteMediaWithConfirmation(QWidget *context, MediaEntity media,
                                                               PatientEntity patient, StateScope &scope)
{
    const auto keepAlive = weak_from_this().lock();
    // The QPointer lets the code after the await see whether the dialog was destroyed with its
    // window meanwhile.
    const QPointer<DeleteMediaDialog> dialog = newDeleteDialog(context, media, patient, scope);
    const int result = co_await DialogAwaiter::open(dialog);
    // deleteLater rather than delete, since the dialog may still be handling the event that closed
    // it.
    if (dialog)
        dialog->deleteLater();
    // Any result other than Accepted gives false.
    co_return result == QDialog::Accepted;
}

QMessageBox *MediaController::newBatchDeleteConfirmation(int count, QWidget *parent)
{
    // parent may be null, in which case the box is a top-level window and whoever receives the
    // pointer must delete it.
    auto *box = new QMessageBox(parent);
    box->setObjectName(QStringLiteral("batchDeleteConfirmation"));
    box->setWindowTitle(batchDeleteTitle);
    box->setText(
        QStringLiteral("Êtes-vous sûr de vouloir supprimer %1 média(s) ? Cette action est irréversible.")
            .arg(count));
    // PlainText stops the question from being read as rich text.
    box->setTextFormat(Qt::PlainText);
    box->setIcon(QMessageBox::NoIcon);
    box->setAccessibleName(batchDeleteTitle);
    box->setAccessibleDescription(box->text());
    QPushButton *cancel = box->addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setAccessibleName(cancel->text());
    QPushButton *remove = box->addButton(QStringLiteral("Supprimer"), QMessageBox::DestructiveRole);
    // isConfirmed finds this button by its object name, so renaming it would make every batch
    // deletion count as declined.
    remove->setObjectName(QStringLiteral("deleteButton"));
    remove->setAccessibleName(remove->text());
    remove->setStyleSheet(AppThemeData::destructiveButtonStyleSheet());
    // Cancel is both the default and the escape button, so Enter or Escape alone never deletes.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    return box;
}

QCoro::Task<bool> MediaController::deleteSelectedMedias(QWidget *context, PatientEntity patient,
                                                        StateScope &scope, QList<MediaEntity> selection,
                                                        QString userId)
{
    const auto keepAlive = weak_from_this().lock();
    // An empty selection returns false before any dialog is shown.
    if (selection.isEmpty())
        co_return false;
    const QPointer<QMessageBox> box =
        newBatchDeleteConfirmation(static_cast<int>(selection.size()), dialogParent(context));
    // The dialog's result code is ignored; the button that was clicked decides, read through
    // isConfirmed.
    co_await DialogAwaiter::open(box);
    const bool confirmed = isConfirmed(box);
    if (box)
        box->deleteLater();
    if (!confirmed)
        co_return false;
    try {
        // Each deletion is awaited before the next one starts, so the service sees them in
        // selection order.
        for (const MediaEntity &media : selection)
            co_await m_mediaService->deleteMedia(media, patient, scope, userId);
    } catch (const std::exception &error) {
        m_log->logError(batchDeleteFailure(), error);
        throw;
    }
    co_return true;
}

QCoro::Task<bool> MediaController::downloadSelected(MediaImageVariant variant, QPointer<QWidget> context,
                                                    PatientEntity patient, QList<MediaEntity> selection,
                                                    QString userId)
{
    const auto keepAlive = weak_from_this().lock();
    if (selection.isEmpty())
        co_return false;
    // written counts files actually created. It decides both whether the folder is opened and what
    // is returned.
    int written = 0;
    try {
        const std::optional<QString> folder = co_await m_fileDialogs->directoryPath(batchFolderTitle);
        if (!folder)
            co_return false;
        // SafeFileName reads the folder, so it is built on a worker. This one instance goes to
        // every downloadOne, so names claimed earlier in the batch are known to the later files.
        SafeFileName names = co_await runOnWorker([folder = *folder] { return SafeFileName(folder); });
        for (const MediaEntity &media : selection) {
            // downloadOne returns false instead of throwing when an item fails, so one bad media
            // does not stop the loop.
            if (co_await downloadOne(variant, context, media, patient.id(), userId, *folder, names))
                ++written;
        }
        // The file manager opens only if a file was written and the asking screen still exists.
        if (written > 0 && context)
            co_await m_fileSystem->openDirectoryInFileManager(*folder);
    } catch (const std::exception &error) {
        m_log->logError(batchDownloadFailure(), error);
        throw;
    }
    co_return written > 0;
}

QCoro::Task<bool> MediaController::downloadOne(MediaImageVariant variant, QPointer<QWidget> context,
                                               MediaEntity media, QString patientId, QString userId,
                                               QString folder, SafeFileName &names)
{
    try {
        const QByteArray bytes = co_await fetch(variant, media, patientId, userId);
        // The lambda captures folder, names and bytes by reference; they live in this coroutine,
        // which waits here until the worker is done, so only one write uses names at a time.
        co_await runOnWorker([&folder, &names, wanted = MediaUtils::downloadName(media), &bytes] {
            writeNew(folder, names, wanted, bytes);
        });
        co_return true;
    } catch (const std::exception &error) {
        m_log->logError(batchItemFailure(media), error);
        // A toast needs a live widget; once the screen is gone, the failure is only logged.
        if (context)
            SnackbarController::showErrorSnackbar(context, error, batchItemToast(media));
    }
    // Reached only after a caught failure.
    co_return false;
}

QCoro::Task<> MediaController::uploadEditedMedia(QByteArray bytes, MediaEntity media, PatientEntity patient,
                                                 StateScope &scope, QString userId)
{
    const auto keepAlive = weak_from_this().lock();
    // Passed straight to the service, with no logging, so failures reach the caller as thrown.
    co_await m_mediaService->uploadEditedMedia(bytes, media, patient, scope, userId);
}

QCoro::Task<MediaImportResult> MediaController::importMediaFromFiles(QStringList paths,
                                                                     MediaFileImporter::Progress onProgress,
                                                                     PatientEntity patient, StateScope &scope,
                                                                     QString userId, std::stop_token stop)
{
    const auto keepAlive = weak_from_this().lock();
    // The importer is a member, so keepAlive also keeps it alive while the import runs.
    co_return co_await m_importer.importFiles(std::move(paths), std::move(onProgress), std::move(patient),
                                              scope, std::move(userId), std::move(stop));
}

QCoro::Task<MediaImportResult>
MediaController::importMediaFromPlatformFiles(QList<PickedMediaFile> files, PatientEntity patient,
                                              StateScope &scope, QString userId,
                                              MediaFileImporter::Progress onProgress, std::stop_token stop)
{
    QStringList paths;
    for (const PickedMediaFile &file : files) {
        // Files with no path or an empty path are dropped here, before the import, so they never
        // appear as import errors, and the import's total can be smaller than files.size().
        if (file.path() && !file.path()->isEmpty())
            paths.append(*file.path());
    }
    return importMediaFromFiles(std::move(paths), std::move(onProgress), std::move(patient), scope,
                                std::move(userId), std::move(stop));
}
