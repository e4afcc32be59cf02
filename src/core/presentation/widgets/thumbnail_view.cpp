/*
 * Shows a square thumbnail fetched asynchronously. The constructor starts a coroutine that asks
 * the picture loader for a cover-fitted image at the screen's pixel size, and hands the result to
 * showPicture or, on a std::exception, to showBroken. Both hide the ring and go through setState,
 * which emits stateChanged only on a real change. paintEvent draws from the state and the fade
 * opacity: the grey placeholder, the picture fading in, or the drawn broken sign. A shared cancel
 * token lets the destructor stop the download, and a QPointer keeps the coroutine off a destroyed
 * view.
 */
#include "core/presentation/widgets/thumbnail_view.h"

#include "core/http/http_cancel_token.h"
#include "core/images/picture_loader.h"
#include "core/presentation/widgets/progress_ring.h"
#include "core/utils/guarded_zone.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <chrono>

namespace {

constexpr qreal cornerRadius = 6;
constexpr int ringDiameter = 18;
const QColor placeholderColor(0xee, 0xee, 0xee);
const QColor brokenSignColor(0x9e, 0x9e, 0x9e);

// The centre square of a picture whose short side is already `pixels`.
QImage centreSquare(const QImage &image, int pixels)
{
    // A picture whose short side already matches is only cropped: a 96 × 150 answer to a 96-pixel
    // request keeps rows 27 to 122. Any other size is first scaled until its short side covers
    // `pixels`.
    const QImage covering =
        image.width() == pixels || image.height() == pixels
            ? image
            : image.scaled(pixels, pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return covering.copy((covering.width() - pixels) / 2, (covering.height() - pixels) / 2, pixels, pixels);
}

} // namespace

ThumbnailView::ThumbnailView(const QUrl &url, std::shared_ptr<PictureLoader> loader, QWidget *parent)
    : QWidget(parent)
    , m_url(url)
    , m_ring(new ProgressRing(ringDiameter, brokenSignColor, this))
{
    setObjectName(QStringLiteral("thumbnailView"));
    setAccessibleName(QStringLiteral("Miniature"));
    setFixedSize(side, side);
    // Centres the 18-pixel ring: (48 − 18) / 2 = 15 from the left and from the top.
    m_ring->move((side - ringDiameter) / 2, (side - ringDiameter) / 2);
    m_fadeIn.setDuration(200);
    m_fadeIn.setStartValue(0.0);
    m_fadeIn.setEndValue(1.0);
    // Each animation step stores the opacity and repaints; paintEvent reads m_opacity to blend the
    // picture.
    connect(&m_fadeIn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_opacity = value.toReal();
        update();
    });

    // No cancel token is made on this path, so the destructor has nothing to cancel.
    if (!url.isValid() || url.isEmpty() || !loader) {
        // Reported once the caller has had the chance to connect to stateChanged.
        QTimer::singleShot(0, this, &ThumbnailView::showBroken);
        return;
    }
    m_cancel = std::make_shared<HttpCancelToken>();
    GuardedZone::spawn(
        load(this, std::move(loader), url.toString(), int(side * devicePixelRatioF()), m_cancel));
}

ThumbnailView::~ThumbnailView()
{
    // A download nobody waits for any more is not started.
    if (m_cancel)
        m_cancel->cancel();
}

// Static and given a QPointer rather than this: the view may be destroyed while the loader is
// awaited, and each null check after the await keeps the coroutine away from a deleted widget.
QCoro::Task<> ThumbnailView::load(QPointer<ThumbnailView> self, std::shared_ptr<PictureLoader> loader,
                                  QString url, int pixels, std::shared_ptr<HttpCancelToken> cancel)
{
    try {
        const QImage image = co_await loader->load(url, QSize(pixels, pixels), PictureFit::Cover, cancel);
        if (self)
            self->showPicture(centreSquare(image, pixels));
    } catch (const std::exception &) {
        if (self)
            self->showBroken();
    }
}

void ThumbnailView::showPicture(const QImage &image)
{
    m_picture = QPixmap::fromImage(image);
    m_picture.setDevicePixelRatio(devicePixelRatioF());
    m_ring->hide();
    setAccessibleName(QStringLiteral("Miniature"));
    setState(State::loaded);
    // The fade runs from 0 to 1 over 200 ms; the repaints come from its valueChanged handler.
    m_fadeIn.start();
}

void ThumbnailView::showBroken()
{
    m_ring->hide();
    setAccessibleName(QStringLiteral("Miniature indisponible"));
    setState(State::broken);
    // There is no fade here, so an explicit repaint is needed to draw the sign.
    update();
}

void ThumbnailView::setState(State state)
{
    // Repeated calls with the same state emit nothing.
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

void ThumbnailView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.setClipPath(rounded);
    // The grey stays under the picture while it fades in, so the fade shows the picture over grey
    // and not over whatever lies behind the widget.
    if (m_state != State::loaded || m_opacity < 1.0)
        painter.fillRect(rect(), placeholderColor);
    if (m_state == State::loaded) {
        painter.setOpacity(m_opacity);
        painter.drawPixmap(rect(), m_picture);
    } else if (m_state == State::broken) {
        paintBrokenSign(painter);
    }
}

// A small picture frame with a mountain and a sun, split by a diagonal crack.
void ThumbnailView::paintBrokenSign(QPainter &painter) const
{
    // The frame is placed by fractions of the side: at 48 pixels it spans 12.96 to 35.04 across
    // and 13.92 to 34.08 down.
    const QRectF frame(side * 0.27, side * 0.29, side * 0.46, side * 0.42);
    QPainterPath picture;
    picture.addRoundedRect(frame, 2, 2);
    QPainterPath window;
    window.addRect(frame.adjusted(2.5, 2.5, -2.5, -2.5));
    // Subtracting the inset rectangle leaves only a 2.5-pixel border with an empty inside.
    picture = picture.subtracted(window);
    QPainterPath mountain;
    mountain.moveTo(frame.left() + 2.5, frame.bottom() - 2.5);
    mountain.lineTo(frame.left() + frame.width() * 0.38, frame.top() + frame.height() * 0.45);
    mountain.lineTo(frame.left() + frame.width() * 0.6, frame.top() + frame.height() * 0.7);
    mountain.lineTo(frame.left() + frame.width() * 0.75, frame.top() + frame.height() * 0.55);
    mountain.lineTo(frame.right() - 2.5, frame.bottom() - 2.5);
    mountain.closeSubpath();
    // The mountain and the sun are added inside the window; the crack, stroked 2.5 pixels wide, is
    // later cut out of the whole shape so the background shows through it.
    picture.addPath(mountain);
    picture.addEllipse(QPointF(frame.left() + frame.width() * 0.72, frame.top() + frame.height() * 0.3), 2,
                       2);
    QPainterPath crack;
    // The crack starts 2 pixels above the frame and ends 2 pixels below it, so it splits the
    // border right through.
    crack.moveTo(frame.left() + frame.width() * 0.55, frame.top() - 2);
    crack.lineTo(frame.left() + frame.width() * 0.42, frame.center().y());
    crack.lineTo(frame.left() + frame.width() * 0.6, frame.center().y() + 2);
    crack.lineTo(frame.left() + frame.width() * 0.45, frame.bottom() + 2);
    QPainterPathStroker stroker;
    stroker.setWidth(2.5);
    painter.fillPath(picture.subtracted(stroker.createStroke(crack)), brokenSignColor);
}
