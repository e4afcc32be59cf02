/*
 * Drives a lazily loaded picture through the states Empty, Pending, Loading, Loaded and Broken.
 * setUrl resets the view and uses a cached image at once when one fits. Otherwise paintEvent, the
 * first sign of being on screen, calls startLoading, which spawns the deliver coroutine with a
 * fresh cancel token. Hiding the view, the sight check finding it off screen, or a new address
 * cancels the token. deliver applies a result only while the generation and token still match the
 * view's.
 */
#include "core/presentation/widgets/picture_view.h"

#include "core/http/http_cancel_token.h"
#include "core/images/picture_load_exception.h"
#include "core/images/picture_loader.h"
#include "core/presentation/widgets/progress_ring.h"
#include "core/utils/guarded_zone.h"

#include <QHideEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <chrono>

using namespace std::chrono_literals;

namespace {

const QColor placeholderColor(0xee, 0xee, 0xee);
const QColor signColor(0x9e, 0x9e, 0x9e);
// Loads that finish faster than this never show the ring.
constexpr auto ringDelay = 400ms;
// How often a loading view checks that it is still on screen: a view scrolled out of sight gets
// no event for it.
constexpr auto sightCheckInterval = 250ms;
constexpr int defaultFadeIn = 200;

// The part of the picture that covers `target` with the picture's shape kept: its centre.
QRectF coveringSource(QSizeF picture, QSizeF target)
{
    // Example: a 400×200 picture for a 100×100 target scales the target to 200×200, giving source
    // (100, 0) 200×200.
    const QSizeF shown = target.scaled(picture, Qt::KeepAspectRatio);
    return QRectF(QPointF((picture.width() - shown.width()) / 2, (picture.height() - shown.height()) / 2),
                  shown);
}

// Where the whole picture sits inside `area`, centred.
QRectF containedTarget(QSizeF picture, const QRectF &area)
{
    // Example: a 400×200 picture in a 100×100 area at the origin shows at 100×50, top-left (0,
    // 25).
    const QSizeF shown = picture.scaled(area.size(), Qt::KeepAspectRatio);
    return QRectF(area.center() - QPointF(shown.width() / 2, shown.height() / 2), shown);
}

} // namespace

// Everything deliver needs after its await: a guarded pointer that turns null if the view is
// destroyed, the generation and token that show whether the request is still current, and the
// request itself.
struct PictureView::Delivery
{
    QPointer<PictureView> view;
    quint64 generation = 0;
    QString url;
    QSize box;
    PictureFit fit = PictureFit::Cover;
    std::shared_ptr<HttpCancelToken> cancel;
};

PictureView::PictureView(std::shared_ptr<PictureLoader> loader, QWidget *parent)
    : QWidget(parent)
    , m_loader(std::move(loader))
    , m_ring(new ProgressRing(20, signColor, this))
{
    setAccessibleName(QStringLiteral("Photo"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_ring->hide();
    m_fadeIn.setDuration(defaultFadeIn);
    m_fadeIn.setStartValue(0.0);
    m_fadeIn.setEndValue(1.0);
    // The animation walks m_opacity from 0 to 1, repainting at each step.
    connect(&m_fadeIn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_opacity = value.toReal();
        update();
    });
    m_ringDelay.setSingleShot(true);
    m_ringDelay.setInterval(ringDelay);
    connect(&m_ringDelay, &QTimer::timeout, this, [this] {
        // The load may have finished or been given up within the delay.
        if (m_state != State::Loading)
            return;
        const int diameter = m_ring->sizeHint().width();
        m_ring->move((width() - diameter) / 2, (height() - diameter) / 2);
        m_ring->show();
    });
    m_sightCheck.setInterval(sightCheckInterval);
    connect(&m_sightCheck, &QTimer::timeout, this, &PictureView::checkStillShown);
}

PictureView::~PictureView()
{
    stopLoading();
}

void PictureView::setUrl(const QString &url)
{
    // The same address is a no-op unless the last attempt broke, so setting it again retries.
    if (url == m_url && m_state != State::Broken)
        return;
    stopLoading();
    // Bumping the generation makes a deliver still running for the old address drop its result.
    ++m_generation;
    m_url = url;
    m_picture = QImage();
    m_pictureBox = QSize();
    m_failure = nullptr;
    m_fadeIn.stop();
    m_opacity = 1.0;
    if (url.isEmpty()) {
        setState(State::Empty);
    } else if (const std::optional<QImage> image = m_loader->cached(url, pixelBox(), m_fit);
               image && !pixelBox().isEmpty()) {
        showPicture(*image, pixelBox(), false);
    } else {
        setState(State::Pending);
    }
    update();
}

void PictureView::setFit(PictureFit fit)
{
    if (fit == m_fit)
        return;
    m_fit = fit;
    // Another fit is another decoded size.
    const QString url = m_url;
    m_url.clear();
    setUrl(url);
}

void PictureView::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

void PictureView::setFadeInDuration(int milliseconds)
{
    m_fadeIn.setDuration(std::max(0, milliseconds));
}

QSize PictureView::sizeHint() const
{
    return QSize(128, 128);
}

QSize PictureView::pixelBox() const
{
    // Example: 100×80 logical pixels at ratio 1.5 give 150×120 device pixels.
    return (QSizeF(size()) * devicePixelRatioF()).toSize();
}

void PictureView::startLoading()
{
    const QSize box = pixelBox();
    // Without a size yet the box would mean "full size": wait for the layout.
    if (box.isEmpty())
        return;
    // A cache hit needs no request or ring, even when it replaces a reduced picture.
    if (const std::optional<QImage> image = m_loader->cached(m_url, box, m_fit)) {
        showPicture(*image, box, false);
        return;
    }
    stopLoading();
    m_cancel = std::make_shared<HttpCancelToken>();
    // A reload for a sharper picture keeps the current one on screen, with no Loading state and no
    // ring.
    const bool keepsPicture = m_state == State::Loaded;
    if (!keepsPicture) {
        setState(State::Loading);
        m_ringDelay.start();
    }
    m_sightCheck.start();
    // The request is packed into Delivery because deliver is static and the view may be gone when
    // it resumes.
    GuardedZone::spawn(deliver(m_loader, Delivery{this, m_generation, m_url, box, m_fit, m_cancel}));
}

void PictureView::stopLoading()
{
    m_sightCheck.stop();
    m_ringDelay.stop();
    m_ring->hide();
    // exchange clears m_cancel, so a null m_cancel means no load in flight; paintEvent, hideEvent
    // and checkStillShown test for it.
    if (const std::shared_ptr<HttpCancelToken> cancel = std::exchange(m_cancel, nullptr))
        cancel->cancel();
}

QCoro::Task<> PictureView::deliver(std::shared_ptr<PictureLoader> loader, Delivery delivery)
{
    QImage image;
    std::exception_ptr failure;
    try {
        image = co_await loader->load(delivery.url, delivery.box, delivery.fit, delivery.cancel);
    } catch (const PictureLoadException &error) {
        // A cancelled load ends silently, since the view has already moved on.
        if (error.reason() == PictureLoadException::Reason::Cancelled)
            co_return;
        failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    PictureView *const view = delivery.view;
    // A dropped view, an older generation or a replaced token (a load restarted at the same
    // address) ends here without touching the view.
    if (!view || view->m_generation != delivery.generation || view->m_cancel != delivery.cancel)
        co_return;
    if (failure && view->m_state == State::Loaded)
        view->stopLoading(); // a sharper picture could not be had: the one shown stays
    else if (failure)
        view->showBroken(failure);
    else
        view->showPicture(image, delivery.box, true);
}

void PictureView::checkStillShown()
{
    // isVisible stays true for a view scrolled out of its viewport, hence the visible-region test.
    if (m_cancel && (!isVisible() || visibleRegion().isEmpty())) {
        // Out of sight: the load is given up and starts again at the next paint.
        const bool hadPicture = m_state == State::Loaded;
        stopLoading();
        if (!hadPicture)
            setState(State::Pending);
    }
}

void PictureView::showPicture(const QImage &image, QSize box, bool fade)
{
    const bool replacing = m_state == State::Loaded;
    stopLoading();
    m_picture = image;
    m_pictureBox = box;
    // Decoding at reduced size makes one side meet the box (give or take rounding).
    m_pictureReduced = image.width() >= box.width() - 1 || image.height() >= box.height() - 1;
    m_failure = nullptr;
    setState(State::Loaded);
    // Fades only for a fresh load, never for a cache hit or a sharper replacement.
    if (fade && !replacing && m_fadeIn.duration() > 0) {
        m_opacity = 0.0;
        m_fadeIn.start();
    } else {
        m_opacity = 1.0;
    }
    update();
}

void PictureView::showBroken(std::exception_ptr failure)
{
    stopLoading();
    m_picture = QImage();
    m_failure = std::move(failure);
    setState(State::Broken);
    update();
}

void PictureView::setState(State state)
{
    // A repeated state emits nothing.
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

void PictureView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A Loaded view keeps its picture; any other view goes back to Pending and loads again at its
    // next paint.
    if (m_cancel) {
        const bool hadPicture = m_state == State::Loaded;
        stopLoading();
        if (!hadPicture)
            setState(State::Pending);
    }
}

void PictureView::paintEvent(QPaintEvent *)
{
    // Being painted is being on screen: the moment to ask for the picture, or for a sharper one
    // when the view has grown past the size its picture was decoded for.
    if (!m_cancel && isVisible()) {
        if (m_state == State::Pending)
            startLoading();
        else if (m_state == State::Loaded && m_pictureReduced &&
                 (pixelBox().width() > m_pictureBox.width() || pixelBox().height() > m_pictureBox.height()))
            startLoading();
    }

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_cornerRadius > 0) {
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
        painter.setClipPath(rounded);
    }
    // The placeholder shows in every state but Loaded, and under a picture that is still fading
    // in.
    if (m_state != State::Loaded || m_opacity < 1.0)
        painter.fillRect(rect(), placeholderColor);
    if (m_state == State::Loaded)
        paintPicture(painter);
    else if (m_state == State::Broken)
        paintBrokenSign(painter);
}

void PictureView::paintPicture(QPainter &painter) const
{
    if (m_picture.isNull())
        return;
    painter.setOpacity(m_opacity);
    const QSizeF picture = m_picture.size();
    // Cover fills the whole rect with the centred crop; the clip set in paintEvent already rounds
    // its corners.
    if (m_fit == PictureFit::Cover) {
        painter.drawImage(QRectF(rect()), m_picture, coveringSource(picture, size()));
        return;
    }
    const QRectF target = containedTarget(picture, QRectF(rect()));
    // Contain rounds the picture's own rect, since the picture may not fill the view.
    if (m_cornerRadius > 0) {
        QPainterPath rounded;
        rounded.addRoundedRect(target, m_cornerRadius, m_cornerRadius);
        painter.setClipPath(rounded);
    }
    painter.drawImage(target, m_picture);
}

// A small picture frame with a mountain and a sun, split by a diagonal crack.
void PictureView::paintBrokenSign(QPainter &painter) const
{
    // The sign scales with the smaller side, capped at 96, so a large view shows a small centred
    // sign.
    const qreal side = std::min<qreal>(std::min(width(), height()), 96);
    const QRectF frame(QPointF(width() / 2.0 - side * 0.23, height() / 2.0 - side * 0.21),
                       QSizeF(side * 0.46, side * 0.42));
    const qreal border = std::max<qreal>(1.5, side * 0.05);
    QPainterPath picture;
    picture.addRoundedRect(frame, border, border);
    QPainterPath window;
    window.addRect(frame.adjusted(border, border, -border, -border));
    picture = picture.subtracted(window);
    QPainterPath mountain;
    mountain.moveTo(frame.left() + border, frame.bottom() - border);
    mountain.lineTo(frame.left() + frame.width() * 0.38, frame.top() + frame.height() * 0.45);
    mountain.lineTo(frame.left() + frame.width() * 0.6, frame.top() + frame.height() * 0.7);
    mountain.lineTo(frame.left() + frame.width() * 0.75, frame.top() + frame.height() * 0.55);
    mountain.lineTo(frame.right() - border, frame.bottom() - border);
    mountain.closeSubpath();
    picture.addPath(mountain);
    picture.addEllipse(QPointF(frame.left() + frame.width() * 0.72, frame.top() + frame.height() * 0.3),
                       side * 0.04, side * 0.04);
    QPainterPath crack;
    crack.moveTo(frame.left() + frame.width() * 0.55, frame.top() - border);
    crack.lineTo(frame.left() + frame.width() * 0.42, frame.center().y());
    crack.lineTo(frame.left() + frame.width() * 0.6, frame.center().y() + border);
    crack.lineTo(frame.left() + frame.width() * 0.45, frame.bottom() + border);
    QPainterPathStroker stroker;
    stroker.setWidth(border);
    painter.setOpacity(1.0);
    // The stroked crack, border wide, cuts a gap through the frame, the mountain and the sun.
    painter.fillPath(picture.subtracted(stroker.createStroke(crack)), signColor);
}
