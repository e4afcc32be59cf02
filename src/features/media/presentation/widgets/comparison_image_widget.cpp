/*
 * Shows one compared picture. The constructor starts a coroutine that loads the thumbnail and then
 * the preview, checking a QPointer after each wait so that a destroyed widget is never touched.
 * Until the preview arrives, or when it fails, the thumbnail is painted unzoomed under a dark
 * veil. Once the preview is loaded it fades in, and the wheel, dragging and double-clicks reshape
 * m_zoom, which is clamped again on every resize. A retouched picture is decoded on a worker,
 * replaces the preview and wins over a preview that arrives later.
 */
#include "features/media/presentation/widgets/comparison_image_widget.h"

#include "core/di/service_locator.h"
#include "core/images/picture_decoder.h"
#include "core/images/picture_loader.h"
#include "core/presentation/controllers/snackbar_controller.h"
#include "core/presentation/routes/navigator.h"
#include "core/presentation/widgets/app_icons.h"
#include "core/presentation/widgets/progress_ring.h"
#include "core/utils/worker_task.h"
#include "features/media/domain/usecases/load_media_image_bytes_use_case.h"
#include "features/media/presentation/pages/comparison_image_edit_page.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QWheelEvent>

#include <cmath>

namespace {

// Gap in pixels between the retouch button and the cell's bottom edge once the button has slid
// fully in.
constexpr int retouchMargin = 16;
// The thumbnail only shows under the veil, so it is loaded into a much smaller box than
// previewBox.
const QSize thumbnailBox(320, 320);

} // namespace

ComparisonImageWidget::ComparisonImageWidget(std::shared_ptr<PictureLoader> loader, QString thumbnailUrl,
                                             QString previewUrl, QWidget *parent)
    : QWidget(parent)
    , m_previewUrl(std::move(previewUrl))
    , m_ring(new ProgressRing(32, Qt::white, this))
    , m_retouch(new QToolButton(this))
    , m_retouchOpacity(new QGraphicsOpacityEffect(m_retouch))
{
    setObjectName(QStringLiteral("ComparisonImageWidget"));
    setMouseTracking(true);
    setMinimumSize(40, 40);
    // Fades the preview from transparent to opaque over 100 ms; paintEvent applies m_opacity only
    // in the loaded state.
    m_fadeIn.setDuration(100);
    m_fadeIn.setStartValue(0.0);
    m_fadeIn.setEndValue(1.0);
    connect(&m_fadeIn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_opacity = value.toReal();
        update();
    });
    // One animation drives the button both ways: forward slides it in, backward slides it out, and
    // placeRetouch maps the 0..1 value to position and opacity.
    m_slide.setDuration(300);
    m_slide.setStartValue(0.0);
    m_slide.setEndValue(1.0);
    m_slide.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_slide, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { placeRetouch(value.toReal()); });
    // The button is hidden only when a slide-out ends, which lets slideRetouch(false) return early
    // for a button that is already hidden.
    connect(&m_slide, &QVariantAnimation::finished, this, [this] {
        if (m_slide.direction() == QAbstractAnimation::Backward)
            m_retouch->hide();
    });

    m_retouch->setObjectName(QStringLiteral("comparisonRetouchButton"));
    m_retouch->setText(retouchText);
    m_retouch->setAccessibleName(retouchText);
    m_retouch->setIcon(AppIcons::icon(AppIcons::tune, Qt::white));
    m_retouch->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_retouch->setCursor(Qt::PointingHandCursor);
    m_retouch->setStyleSheet(QStringLiteral("QToolButton { background: rgba(0, 0, 0, 180); color: white; "
                                            "border: 1px solid rgba(255, 255, 255, 90); border-radius: 18px; "
                                            "padding: 6px 14px; }"
                                            "QToolButton:hover { background: rgba(40, 40, 40, 220); }"));
    m_retouch->setGraphicsEffect(m_retouchOpacity);
    m_retouch->adjustSize();
    m_retouch->hide();
    connect(m_retouch, &QToolButton::clicked, this, [this] { retouch(); });

    // The task is not awaited: loading goes on after the constructor returns, and the QPointer
    // tells it whether the widget still exists.
    load(this, std::move(loader), std::move(thumbnailUrl), m_previewUrl);
}

QCoro::Task<> ComparisonImageWidget::load(QPointer<ComparisonImageWidget> self,
                                          std::shared_ptr<PictureLoader> loader, QString thumbnailUrl,
                                          QString previewUrl)
{
    try {
        QImage thumbnail = co_await loader->load(thumbnailUrl, thumbnailBox);
        if (!self)
            co_return;
        self->m_thumbnail = std::move(thumbnail);
        self->update();
    } catch (const std::exception &) {
        // Without a thumbnail the veil shows on black: the preview decides what the cell becomes.
    }
    // Also reached after a failed thumbnail load; the widget may have been destroyed while that
    // load was awaited or threw.
    if (!self)
        co_return;
    try {
        QImage preview = co_await loader->load(previewUrl, previewBox);
        // A retouch that finished during the load must not be overwritten by the server's preview.
        if (!self || self->isRetouched())
            co_return;
        self->m_picture = std::move(preview);
        // The fitted size now comes from the preview rather than the thumbnail, so the zoom is
        // clamped to it again.
        self->m_zoom = self->m_zoom.clampedTo(self->fittedSize(), self->size());
        self->setState(State::loaded);
        self->m_fadeIn.start();
    } catch (const std::exception &) {
        // A retouched cell stays loaded even when its preview cannot be had.
        if (self && !self->isRetouched())
            self->setState(State::failed);
    }
}

void ComparisonImageWidget::setState(State state)
{
    m_state = state;
    m_ring->setVisible(state == State::loading);
    update();
}

void ComparisonImageWidget::setCapturing(bool capturing)
{
    m_capturing = capturing;
    // The button is dropped at once instead of sliding out, so no half-shown button is drawn into
    // the export.
    if (capturing) {
        m_slide.stop();
        m_retouch->hide();
    } else if (underMouse()) {
        slideRetouch(true);
    }
}

QCoro::Task<> ComparisonImageWidget::setRetouchedBytes(QByteArray bytes)
{
    const QPointer<ComparisonImageWidget> self(this);
    // Whole size: the export draws the edited picture at print resolution like the preview.
    QImage decoded =
        co_await runOnWorker([bytes] { return PictureDecoder::decode(bytes, QSize(), PictureFit::Contain); });
    if (!self || decoded.isNull())
        co_return;
    // m_retouched is set only after a successful decode, so isRetouched() stays false for bad
    // bytes and a pending preview can still land.
    m_retouched = std::move(bytes);
    m_picture = std::move(decoded);
    // The zoom is reset instead of clamped, so the whole edited picture is shown.
    m_zoom = SlideshowZoom();
    // Any fade still running from the preview load is stopped, and the edited picture is shown
    // fully opaque at once.
    m_fadeIn.stop();
    m_opacity = 1.0;
    setState(State::loaded);
}

QSizeF ComparisonImageWidget::fittedSize() const
{
    // Falls back to the thumbnail so that the veiled state is laid out as well; gives an empty
    // size when neither image is loaded.
    const QImage &shown = m_picture.isNull() ? m_thumbnail : m_picture;
    if (shown.isNull())
        return {};
    return QSizeF(shown.size()) * SlideshowZoom::fitScale(shown.size(), size());
}

void ComparisonImageWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), Qt::black);
    if (m_state == State::loaded) {
        painter.setOpacity(m_opacity);
        painter.drawImage(m_zoom.pictureRect(fittedSize(), size()), m_picture);
        return;
    }
    if (!m_thumbnail.isNull())
        painter.drawImage(SlideshowZoom().pictureRect(fittedSize(), size()), m_thumbnail);
    const bool failed = m_state == State::failed;
    // The veil's alpha is 77 of 255 (about 30%) while loading and 179 (about 70%) on failure.
    painter.fillRect(rect(), QColor(0, 0, 0, failed ? 179 : 77));
    if (failed) {
        const int side = 40;
        const QRect sign(rect().center() - QPoint(side / 2, side / 2), QSize(side, side));
        // The icon is drawn at the device's pixel ratio, so the sign stays sharp when the cell is
        // rendered at print scale.
        painter.drawPixmap(sign, AppIcons::pixmap(AppIcons::errorOutline, side, Qt::white,
                                                  painter.device()->devicePixelRatioF()));
    }
}

void ComparisonImageWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QSize ring = m_ring->sizeHint();
    m_ring->setGeometry(QRect(rect().center() - QPoint(ring.width() / 2, ring.height() / 2), ring));
    // A smaller cell can leave the picture panned past its edges; clamping brings it back within
    // them.
    m_zoom = m_zoom.clampedTo(fittedSize(), size());
    // Places the button again at its current slide progress, so it follows the new height both
    // during the animation and at rest.
    placeRetouch(m_slide.currentValue().toReal());
}

void ComparisonImageWidget::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (!m_capturing)
        slideRetouch(true);
}

void ComparisonImageWidget::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    slideRetouch(false);
}

void ComparisonImageWidget::slideRetouch(bool in)
{
    // The button is shown before the animation so that a slide-in can start from hidden; sliding
    // out a button that is already hidden does nothing.
    if (in)
        m_retouch->show();
    else if (m_retouch->isHidden())
        return;
    m_slide.setDirection(in ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    // A running slide only changes direction from where it is, so a quick leave and re-enter does
    // not make the button jump.
    if (m_slide.state() != QAbstractAnimation::Running)
        m_slide.start();
}

void ComparisonImageWidget::placeRetouch(qreal progress)
{
    const QSize button = m_retouch->sizeHint();
    // From just below the bottom edge up to 16 above it.
    const int hiddenTop = height();
    // Example: a 300-pixel-high cell and a 36-pixel-high button give hiddenTop 300 and shownTop
    // 248, so at progress 0.5 the top is 274.
    const int shownTop = height() - retouchMargin - button.height();
    const int top = int(std::lround(hiddenTop + (shownTop - hiddenTop) * progress));
    m_retouch->setGeometry(QRect(QPoint((width() - button.width()) / 2, top), button));
    m_retouchOpacity->setOpacity(progress);
}

void ComparisonImageWidget::wheelEvent(QWheelEvent *event)
{
    if (m_state != State::loaded)
        return;
    // One wheel notch of 120 multiplies the zoom by 1.0015^120, about 1.20, and the opposite notch
    // divides it by the same amount.
    const qreal factor = std::pow(1.0015, event->angleDelta().y());
    m_zoom = m_zoom.zoomedAround(factor, event->position(), fittedSize(), size());
    update();
    event->accept();
}

void ComparisonImageWidget::mousePressEvent(QMouseEvent *event)
{
    m_dragFrom = event->position();
    event->accept();
}

void ComparisonImageWidget::mouseMoveEvent(QMouseEvent *event)
{
    // Pans only while the left button is held and the picture is zoomed in; an unzoomed picture
    // stays fitted.
    if (!(event->buttons() & Qt::LeftButton) || !m_zoom.isZoomed())
        return;
    m_zoom = m_zoom.pannedBy(event->position() - m_dragFrom, fittedSize(), size());
    // The anchor moves with each step, so each pan covers only the latest movement.
    m_dragFrom = event->position();
    update();
}

void ComparisonImageWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Back to the whole picture, or twice as close at the pointer.
    m_zoom =
        m_zoom.isZoomed() ? SlideshowZoom() : m_zoom.scaledTo(2.0, event->position(), fittedSize(), size());
    update();
}

QCoro::Task<> ComparisonImageWidget::retouch()
{
    const QPointer<ComparisonImageWidget> self(this);
    // A cell retouched before is edited again from its edited bytes, not from the server's
    // preview.
    QByteArray bytes = m_retouched;
    if (bytes.isEmpty()) {
        try {
            // A failed fetch is shown on a snackbar only if the widget still exists; no editor
            // opens.
            bytes = co_await sl().get<LoadMediaImageBytesUseCase>()->execute(m_previewUrl);
        } catch (const std::exception &error) {
            if (self)
                SnackbarController::showErrorSnackbar(self, error);
            co_return;
        }
    }
    // Pushing the editor needs both this widget and a root navigator; otherwise the fetched bytes
    // are dropped.
    Navigator *navigator = Navigator::root();
    if (!self || !navigator)
        co_return;
    auto *editing = new ComparisonImageEditPage(std::move(bytes));
    // The connection's context is this widget, so a result that comes after the widget is
    // destroyed goes nowhere; an empty result means no change.
    connect(editing, &ComparisonImageEditPage::finished, this, [this](const QByteArray &edited) {
        if (!edited.isEmpty())
            setRetouchedBytes(edited);
    });
    navigator->push(editing);
}
