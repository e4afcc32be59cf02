/*
 * Wraps a child widget in a drop target for local files. A drag carrying at least one local file
 * URL shows the layer over the whole zone; leaving or dropping hides it. A drop splits the paths
 * into importable and refused, then starts importFiles as a detached coroutine that runs the
 * progress dialog, adds the refused paths as errors and reports the outcome. The coroutine holds
 * the zone through a QPointer and checks it after the await, since the zone may be destroyed while
 * the import runs.
 */
#include "features/media/presentation/widgets/media_list_drop_zone.h"

#include "core/di/service_locator.h"
#include "core/presentation/controllers/snackbar_controller.h"
#include "core/state/state_scope.h"
#include "core/utils/guarded_zone.h"
#include "features/auth/domain/get_current_id_use_case.h"
#include "features/media/domain/media_constants.h"
#include "features/media/presentation/controllers/media_controller.h"
#include "features/media/presentation/widgets/media_import_progress_dialog.h"
#include "features/media/presentation/widgets/media_import_result_helper.h"
#include "features/media/presentation/widgets/media_list_drop_layer.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString nothingToImport = QStringLiteral("Aucun fichier valide à importer.");

QString importedText(int count)
{
    return QStringLiteral("%1 médias importés.").arg(count);
}

bool carriesFiles(const QMimeData *data)
{
    // At least one URL must be a local file; a drag of web links alone is ignored.
    if (!data || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.cbegin(), urls.cend(), [](const QUrl &url) { return url.isLocalFile(); });
}

} // namespace

MediaListDropZone::MediaListDropZone(QWidget *child, PatientEntity patient, QWidget *parent)
    : QWidget(parent)
    , m_patient(std::move(patient))
    , m_layer(new MediaListDropLayer(this))
{
    setAcceptDrops(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(child);
    m_layer->hide();
}

// Non-local URLs give an empty path and are skipped silently; the rest go to accepted or rejected
// by MediaConstants::isImportableFileName, in drop order.
MediaListDropZone::DroppedFiles MediaListDropZone::sortDroppedFiles(const QList<QUrl> &urls)
{
    DroppedFiles files;
    for (const QUrl &url : urls) {
        const QString path = url.toLocalFile();
        if (path.isEmpty())
            continue;
        (MediaConstants::isImportableFileName(path) ? files.accepted : files.rejected).append(path);
    }
    return files;
}

bool MediaListDropZone::isDropLayerShown() const
{
    return !m_layer->isHidden();
}

void MediaListDropZone::dropFiles(const DroppedFiles &files)
{
    // With nothing accepted, a snackbar shows only when something was refused.
    if (files.accepted.isEmpty()) {
        if (!files.rejected.isEmpty())
            SnackbarController::showMessageSnackbar(this, nothingToImport);
        return;
    }
    // Spawned, not awaited, so the event handler returns at once; the patient and files go to the
    // task by value.
    GuardedZone::spawn(importFiles(this, m_patient, files));
}

QCoro::Task<> MediaListDropZone::importFiles(QPointer<MediaListDropZone> self, PatientEntity patient,
                                             DroppedFiles files)
{
    // The root scope: the import goes on to its end even when the page is left meanwhile.
    const auto scope = sl().get<StateScope>();
    try {
        const QString userId = sl().get<GetCurrentIdUseCase>()->execute();
        const auto controller = sl().get<MediaController>();
        // The lambda copies the accepted paths, patient, scope and user id, so the import itself
        // does not use the zone.
        const std::optional<MediaImportResult> result = co_await MediaImportProgressDialog::run(
            self, [controller, accepted = files.accepted, patient, scope,
                   userId](MediaFileImporter::Progress progress, std::stop_token stop) {
                return controller->importMediaFromFiles(accepted, std::move(progress), patient, *scope,
                                                        userId, std::move(stop));
            });
        // Ends when the zone is gone or when run gave no result because the import failed as a
        // whole.
        if (!self || !result)
            co_return;
        // Refused paths follow the importer's own errors, so a drop of 2 good files and 1 refused
        // one opens the result dialog even when both good files import.
        QList<MediaImportError> refused;
        for (const QString &path : files.rejected)
            refused.append(MediaImportError(path, MediaFileImporter::unsupportedMessage));
        // The uploads already added their media to the list: no reload.
        MediaImportResultHelper::reportOutcome(self, patient, *scope, result->withErrorsAppended(refused),
                                               importedText);
    } catch (const std::exception &error) {
        // Setup and import errors become an error snackbar, only while the zone still exists.
        if (self)
            SnackbarController::showErrorSnackbar(self, error);
    }
}

void MediaListDropZone::dragEnterEvent(QDragEnterEvent *event)
{
    if (!carriesFiles(event->mimeData()))
        return;
    // The layer is sized to the zone and raised above the child before it shows.
    event->acceptProposedAction();
    m_layer->setGeometry(rect());
    m_layer->raise();
    m_layer->show();
}

void MediaListDropZone::dragMoveEvent(QDragMoveEvent *event)
{
    if (carriesFiles(event->mimeData()))
        event->acceptProposedAction();
}

void MediaListDropZone::dragLeaveEvent(QDragLeaveEvent *event)
{
    m_layer->hide();
    QWidget::dragLeaveEvent(event);
}

void MediaListDropZone::dropEvent(QDropEvent *event)
{
    // Hidden first, so a refused drop leaves no veil behind.
    m_layer->hide();
    if (!carriesFiles(event->mimeData()))
        return;
    event->acceptProposedAction();
    dropFiles(sortDroppedFiles(event->mimeData()->urls()));
}

void MediaListDropZone::resizeEvent(QResizeEvent *event)
{
    // Keeps the layer covering the zone even while hidden, so it is ready for the next drag.
    QWidget::resizeEvent(event);
    m_layer->setGeometry(rect());
}
