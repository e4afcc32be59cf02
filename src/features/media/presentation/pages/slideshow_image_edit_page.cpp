/*
 * Puts the picture editor full size in the page with a busy veil over it, and turns the editor's
 * two callbacks into a small save state machine. A delivered picture starts save() unless one is
 * already running. save() uploads the picture through MediaController, forgets the cached
 * renditions, reloads the patient's media list and then requests close with true. m_saving,
 * m_saved and m_failed decide what the editor's next close request does.
 */
#include "features/media/presentation/pages/slideshow_image_edit_page.h"

#include "core/di/service_locator.h"
#include "core/image_editor/image_editor_busy_overlay.h"
#include "core/image_editor/image_editor_widget.h"
#include "core/images/picture_loader.h"
#include "core/log/i_log_repository.h"
#include "core/presentation/controllers/snackbar_controller.h"
#include "core/state/state_scope.h"
#include "features/auth/domain/get_current_id_use_case.h"
#include "features/media/application/providers/media_list_notifier_provider.h"
#include "features/media/domain/usecases/get_media_url_use_case.h"
#include "features/media/domain/usecases/load_media_image_bytes_use_case.h"
#include "features/media/presentation/controllers/media_controller.h"

#include <QPointer>
#include <QVBoxLayout>

SlideshowImageEditPage::SlideshowImageEditPage(QByteArray bytes, MediaEntity media, PatientEntity patient,
                                               StateScope &scope, QWidget *parent)
    : QWidget(parent)
    , m_media(std::move(media))
    , m_patient(std::move(patient))
    , m_scope(scope)
    , m_editor(new ImageEditorWidget(
          std::move(bytes), [this](QByteArray edited) { onComplete(std::move(edited)); },
          [this] { onClose(); }, this))
    // Over the editor while the picture goes to the server: a second save, or leaving, would race it.
    , m_veil(new ImageEditorBusyOverlay(this))
{
    setObjectName(QStringLiteral("SlideshowImageEditPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_editor);
    m_veil->setObjectName(QStringLiteral("editSavingVeil"));
}

void SlideshowImageEditPage::onComplete(QByteArray edited)
{
    // A delivery that arrives while an upload runs is dropped.
    if (m_saving)
        return;
    save(std::move(edited));
}

void SlideshowImageEditPage::onClose()
{
    // The editor asks to close right after every delivery: the save in flight decides then.
    if (m_saved || m_saving)
        return;
    // After a failed save, the close request the editor sends after that delivery is used up here,
    // which keeps the user in the editor; the next close goes through as not saved.
    if (m_failed) {
        m_failed = false;
        return;
    }
    Q_EMIT closeRequested(false);
}

QCoro::Task<> SlideshowImageEditPage::save(QByteArray edited)
{
    const QPointer<SlideshowImageEditPage> self(this);
    setSaving(true);
    // Scope, media and patient are copied to locals, so the awaits below read no members of a page
    // that may be gone.
    StateScope &scope = m_scope;
    const MediaEntity media = m_media;
    const PatientEntity patient = m_patient;
    try {
        const QString userId = sl().get<GetCurrentIdUseCase>()->execute();
        co_await sl().get<MediaController>()->uploadEditedMedia(edited, media, patient, scope, userId);
        // The page is marked saved only once the upload has succeeded, before the list refresh;
        // the refresh runs even if the page is gone.
        if (self) {
            self->m_saved = true;
            self->invalidateCaches(userId);
        }
        co_await scope.read(mediaListNotifierProvider(), patient.id())->refresh();
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        // m_failed makes onClose swallow the close request that the editor sends after this
        // delivery.
        m_failed = true;
        setSaving(false);
        SnackbarController::showErrorSnackbar(this, error);
        co_return;
    }
    if (!self)
        co_return;
    setSaving(false);
    SnackbarController::showMessageSnackbar(this, savedText);
    Q_EMIT closeRequested(true);
}

void SlideshowImageEditPage::invalidateCaches(const QString &userId) const
{
    // A failure here is logged and not rethrown, so an upload that succeeded still counts as
    // saved.
    try {
        const auto urls = sl().get<GetMediaUrlUseCase>();
        const auto bytes = sl().get<LoadMediaImageBytesUseCase>();
        for (const QString &url : {urls->getThumbnailUrl(m_media, m_patient.id(), userId),
                                   urls->getPreviewUrl(m_media, m_patient.id(), userId),
                                   urls->getRawUrl(m_media, m_patient.id(), userId)})
            bytes->evict(url);
        // Views elsewhere keep decoded copies of this picture under sizes of their own.
        sl().get<PictureLoader>()->clearMemory();
    } catch (const std::exception &error) {
        sl().get<ILogRepository>()->logError(cacheFailureLog, error);
    }
}

void SlideshowImageEditPage::setSaving(bool saving)
{
    m_saving = saving;
    if (saving) {
        m_veil->cover();
    } else {
        m_veil->hide();
        // Focus goes back to the editor once the veil is gone, so its keys work again.
        m_editor->setFocus();
    }
}
