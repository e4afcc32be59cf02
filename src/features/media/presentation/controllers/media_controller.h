#pragma once

#include "features/media/domain/entities/media_entity.h"
#include "features/media/domain/entities/media_image_variant.h"
#include "features/media/domain/entities/media_import_result.h"
#include "features/media/domain/entities/picked_media_file.h"
#include "features/media/presentation/controllers/media_file_importer.h"
#include "features/patient/domain/entities/patient_entity.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <stop_token>

class DeleteMediaDialog;
class DownloadMediaPreviewUseCase;
class DownloadMediaRawUseCase;
class FileSystemService;
class GetCurrentIdUseCase;
class IFileDialogService;
class ILogRepository;
class MediaApplicationService;
class MediaClipboardService;
class QMessageBox;
class QWidget;
class SafeFileName;
class StateScope;

// What the media menus of the tiles, the slideshow and the patient page do: save, copy, delete
// one picture or a selection. `context` is the screen that asked; once it is gone, nothing more
// is shown for it (toasts, the file manager), but the work itself goes to its end. A controller
// held by a shared pointer stays alive until its operations have ended.
class MediaController : public std::enable_shared_from_this<MediaController>
{
public:
    // Builds the picture shown in the delete dialog; may be empty (a grey square instead).
    using ThumbnailFactory =
        std::function<QWidget *(const MediaEntity &media, const QString &patientId, QWidget *parent)>;

    static inline const QString saveRawTitle = QStringLiteral("Télécharger l'image raw");
    static inline const QString savePreviewTitle = QStringLiteral("Télécharger l'image preview");
    static inline const QString copyingText = QStringLiteral("Copie en cours...");
    static inline const QString batchDeleteTitle = QStringLiteral("Supprimer les médias sélectionnés");
    static inline const QString batchFolderTitle = QStringLiteral("Sélectionner le dossier de destination");

    MediaController(std::shared_ptr<DownloadMediaRawUseCase> downloadRaw,
                    std::shared_ptr<DownloadMediaPreviewUseCase> downloadPreview,
                    std::shared_ptr<MediaApplicationService> mediaService,
                    std::shared_ptr<MediaClipboardService> clipboard,
                    std::shared_ptr<IFileDialogService> fileDialogs,
                    std::shared_ptr<FileSystemService> fileSystem, std::shared_ptr<ILogRepository> log,
                    std::shared_ptr<GetCurrentIdUseCase> currentId, ThumbnailFactory thumbnailFactory = {});

    // True when the file was written, false when the user cancelled the save dialog. The picture
    // is fetched before the dialog opens. Failures are logged and thrown for the caller's toast.
    QCoro::Task<bool> downloadMediaPreview(MediaEntity media, QString patientId, QString userId);
    QCoro::Task<bool> downloadMediaRaw(MediaEntity media, QString patientId, QString userId);

    // Puts the picture's bytes on the clipboard behind a progress dialog. Failures are logged
    // and thrown; the caller says "Copié dans le presse-papier" after success.
    QCoro::Task<> copyMediaPreview(QWidget *context, MediaEntity media, QString patientId, QString userId);
    QCoro::Task<> copyMediaRaw(QWidget *context, MediaEntity media, QString patientId, QString userId);

    // True once deleted through the confirmation dialog, false when cancelled or closed.
    // `scope` is the root state scope: it outlives the dialog.
    QCoro::Task<bool> deleteMediaWithConfirmation(QWidget *context, MediaEntity media, PatientEntity patient,
                                                  StateScope &scope);

    // Asks once, then deletes one media after the other in selection order. False when the
    // selection is empty or the user declined; the first failure stops the loop and is thrown
    // (the media deleted before it stay deleted).
    QCoro::Task<bool> deleteSelectedMedias(QWidget *context, PatientEntity patient, StateScope &scope,
                                           QList<MediaEntity> selection, QString userId);

    // Writes the selection into a folder the user picks, each file under a name of its own that
    // Windows accepts, never over an existing file. A media that fails is logged and reported by
    // a toast, and the others go on. True when at least one file was written.
    QCoro::Task<bool> downloadSelectedMediaRaws(QWidget *context, PatientEntity patient,
                                                QList<MediaEntity> selection, QString userId);
    QCoro::Task<bool> downloadSelectedMediaPreviews(QWidget *context, PatientEntity patient,
                                                    QList<MediaEntity> selection, QString userId);

    QCoro::Task<> uploadEditedMedia(QByteArray bytes, MediaEntity media, PatientEntity patient,
                                    StateScope &scope, QString userId);

    // Uploads local files one after the other (MediaFileImporter); per-file failures are rows of
    // the result, never thrown.
    QCoro::Task<MediaImportResult> importMediaFromFiles(QStringList paths,
                                                        MediaFileImporter::Progress onProgress,
                                                        PatientEntity patient, StateScope &scope,
                                                        QString userId, std::stop_token stop = {});
    // The files picked in the open dialog; those without a path are left out.
    QCoro::Task<MediaImportResult> importMediaFromPlatformFiles(QList<PickedMediaFile> files,
                                                                PatientEntity patient, StateScope &scope,
                                                                QString userId,
                                                                MediaFileImporter::Progress onProgress = {},
                                                                std::stop_token stop = {});

    // The confirmation of deleteSelectedMedias, for `count` media, not yet shown.
    static QMessageBox *newBatchDeleteConfirmation(int count, QWidget *parent);

private:
    QCoro::Task<QByteArray> fetch(MediaImageVariant variant, MediaEntity media, QString patientId,
                                  QString userId);
    QCoro::Task<bool> download(MediaImageVariant variant, MediaEntity media, QString patientId,
                               QString userId);
    QCoro::Task<> copy(MediaImageVariant variant, QPointer<QWidget> context, MediaEntity media,
                       QString patientId, QString userId);
    QCoro::Task<bool> downloadSelected(MediaImageVariant variant, QPointer<QWidget> context,
                                       PatientEntity patient, QList<MediaEntity> selection, QString userId);
    // Fetches and writes one media of a batch; false (logged, toast while `context` lives) on failure.
    QCoro::Task<bool> downloadOne(MediaImageVariant variant, QPointer<QWidget> context, MediaEntity media,
                                  QString patientId, QString userId, QString folder, SafeFileName &names);
    DeleteMediaDialog *newDeleteDialog(QWidget *context, const MediaEntity &media,
                                       const PatientEntity &patient, StateScope &scope) const;

    std::shared_ptr<DownloadMediaRawUseCase> m_downloadRaw;
    std::shared_ptr<DownloadMediaPreviewUseCase> m_downloadPreview;
    std::shared_ptr<MediaApplicationService> m_mediaService;
    std::shared_ptr<MediaClipboardService> m_clipboard;
    std::shared_ptr<IFileDialogService> m_fileDialogs;
    std::shared_ptr<FileSystemService> m_fileSystem;
    std::shared_ptr<ILogRepository> m_log;
    std::shared_ptr<GetCurrentIdUseCase> m_currentId;
    ThumbnailFactory m_thumbnailFactory;
    MediaFileImporter m_importer;
};
