/*
 * Shows a progress ring in a stacked layout while load() downloads the media's raw bytes for the
 * current user. It then adds a SlideshowImageEditPage on those bytes and switches to it. The edit
 * page's closeRequested goes to close(), which emits finished once and pops the page when it is
 * the navigator's top page.
 */
#include "features/media/presentation/pages/media_editing_page.h"

#include "core/di/service_locator.h"
#include "core/presentation/controllers/snackbar_controller.h"
#include "core/presentation/routes/navigator.h"
#include "core/presentation/widgets/progress_ring.h"
#include "features/auth/domain/get_current_id_use_case.h"
#include "features/media/domain/usecases/download_media_raw_use_case.h"
#include "features/media/presentation/pages/slideshow_image_edit_page.h"

#include <QPointer>
#include <QStackedLayout>

MediaEditingPage::MediaEditingPage(MediaEntity media, PatientEntity patient, StateScope &scope,
                                   QWidget *parent)
    : QWidget(parent)
    , m_media(std::move(media))
    , m_patient(std::move(patient))
    , m_scope(scope)
    , m_layout(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("MediaEditingPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#MediaEditingPage { background: black; }"));
    auto *loading = new QWidget(this);
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new ProgressRing(48, Qt::white, loading), 0, Qt::AlignCenter);
    m_layout->addWidget(loading);
    load();
}

QCoro::Task<> MediaEditingPage::load()
{
    const QPointer<MediaEditingPage> self(this);
    QByteArray bytes;
    try {
        const QString userId = sl().get<GetCurrentIdUseCase>()->execute();
        bytes = co_await sl().get<DownloadMediaRawUseCase>()->execute(m_media, m_patient.id(), userId);
    } catch (const std::exception &error) {
        // The page was destroyed during the download, so there is nothing to show the error on.
        if (!self)
            co_return;
        SnackbarController::showErrorSnackbar(this, error);
        // A failed download closes the page as not saved.
        close(false);
        co_return;
    }
    // Nothing is added to a page that is gone or already closed.
    if (!self || m_closed)
        co_return;
    auto *edit = new SlideshowImageEditPage(std::move(bytes), m_media, m_patient, m_scope, this);
    connect(edit, &SlideshowImageEditPage::closeRequested, this, &MediaEditingPage::close);
    // m_editPage stays null until this point, and editPage() reports that.
    m_editPage = edit;
    m_layout->addWidget(edit);
    m_layout->setCurrentWidget(edit);
    edit->setFocus();
}

void MediaEditingPage::close(bool saved)
{
    // A second close is ignored, so finished is emitted only once.
    if (m_closed)
        return;
    m_closed = true;
    Q_EMIT finished(saved);
    Navigator *navigator = Navigator::root();
    if (navigator && navigator->currentPage() == this)
        navigator->pop();
}
