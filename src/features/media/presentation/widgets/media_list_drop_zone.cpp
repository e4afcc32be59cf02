#include "features/media/presentation/widgets/media_list_drop_zone.h"

#include "core/presentation/controllers/snackbar_controller.h"
#include "features/media/domain/media_constants.h"
#include "features/media/presentation/widgets/media_list_drop_layer.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString nothingToImport = QStringLiteral("Aucun fichier valide à importer.");
const QString importNotice = QStringLiteral("L'import de fichiers sera bientôt disponible.");

bool carriesFiles(const QMimeData *data)
{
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
    if (files.accepted.isEmpty()) {
        if (!files.rejected.isEmpty())
            SnackbarController::showMessageSnackbar(this, nothingToImport);
        return;
    }
    SnackbarController::showMessageSnackbar(this, importNotice);
}

void MediaListDropZone::dragEnterEvent(QDragEnterEvent *event)
{
    if (!carriesFiles(event->mimeData()))
        return;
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
    m_layer->hide();
    if (!carriesFiles(event->mimeData()))
        return;
    event->acceptProposedAction();
    dropFiles(sortDroppedFiles(event->mimeData()->urls()));
}

void MediaListDropZone::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_layer->setGeometry(rect());
}
