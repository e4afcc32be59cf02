#include "core/presentation/widgets/thumbnail_view.h"

#include "core/presentation/widgets/progress_ring.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <chrono>

namespace {

constexpr qreal cornerRadius = 6;
constexpr int ringDiameter = 18;
constexpr auto transferLimit = std::chrono::seconds(15);
const QColor placeholderColor(0xee, 0xee, 0xee);
const QColor brokenSignColor(0x9e, 0x9e, 0x9e);

// Decodes the picture at the size it is shown at (a JPEG is decoded at reduced size), scaled to
// cover the square and cropped to its centre.
QImage decodeCovering(const QByteArray &bytes, int pixels)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize original = reader.size();
    if (original.isValid() && !original.isEmpty())
        reader.setScaledSize(original.scaled(pixels, pixels, Qt::KeepAspectRatioByExpanding));
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    // Already covering when the reader could scale; a no-op then.
    const QImage covering =
        image.scaled(pixels, pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return covering.copy((covering.width() - pixels) / 2, (covering.height() - pixels) / 2, pixels, pixels);
}

} // namespace

ThumbnailView::ThumbnailView(const QUrl &url, QNetworkAccessManager *network, QWidget *parent)
    : QWidget(parent)
    , m_url(url)
    , m_ring(new ProgressRing(ringDiameter, brokenSignColor, this))
{
    setObjectName(QStringLiteral("thumbnailView"));
    setAccessibleName(QStringLiteral("Miniature"));
    setFixedSize(side, side);
    m_ring->move((side - ringDiameter) / 2, (side - ringDiameter) / 2);
    m_fadeIn.setDuration(200);
    m_fadeIn.setStartValue(0.0);
    m_fadeIn.setEndValue(1.0);
    connect(&m_fadeIn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_opacity = value.toReal();
        update();
    });

    if (!url.isValid() || url.isEmpty() || !network) {
        // Reported once the caller has had the chance to connect to stateChanged.
        QTimer::singleShot(0, this, &ThumbnailView::showBroken);
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(int(std::chrono::milliseconds(transferLimit).count()));
    m_reply = network->get(request);
    connect(m_reply.data(), &QNetworkReply::finished, this, &ThumbnailView::onReplyFinished);
}

ThumbnailView::~ThumbnailView()
{
    if (m_reply) {
        m_reply->disconnect(this);
        // Failed already: it ends by itself; aborting would fail it twice.
        if (!m_reply->isFinished() && m_reply->error() == QNetworkReply::NoError)
            m_reply->abort();
        m_reply->deleteLater();
    }
}

void ThumbnailView::onReplyFinished()
{
    const QPointer<QNetworkReply> reply = m_reply;
    m_reply.clear();
    if (!reply)
        return;
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        showBroken();
        return;
    }
    const QImage image = decodeCovering(reply->readAll(), int(side * devicePixelRatioF()));
    if (image.isNull()) {
        showBroken();
        return;
    }
    showPicture(image);
}

void ThumbnailView::showPicture(const QImage &image)
{
    m_picture = QPixmap::fromImage(image);
    m_picture.setDevicePixelRatio(devicePixelRatioF());
    m_ring->hide();
    setAccessibleName(QStringLiteral("Miniature"));
    setState(State::loaded);
    m_fadeIn.start();
}

void ThumbnailView::showBroken()
{
    m_ring->hide();
    setAccessibleName(QStringLiteral("Miniature indisponible"));
    setState(State::broken);
    update();
}

void ThumbnailView::setState(State state)
{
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
    const QRectF frame(side * 0.27, side * 0.29, side * 0.46, side * 0.42);
    QPainterPath picture;
    picture.addRoundedRect(frame, 2, 2);
    QPainterPath window;
    window.addRect(frame.adjusted(2.5, 2.5, -2.5, -2.5));
    picture = picture.subtracted(window);
    QPainterPath mountain;
    mountain.moveTo(frame.left() + 2.5, frame.bottom() - 2.5);
    mountain.lineTo(frame.left() + frame.width() * 0.38, frame.top() + frame.height() * 0.45);
    mountain.lineTo(frame.left() + frame.width() * 0.6, frame.top() + frame.height() * 0.7);
    mountain.lineTo(frame.left() + frame.width() * 0.75, frame.top() + frame.height() * 0.55);
    mountain.lineTo(frame.right() - 2.5, frame.bottom() - 2.5);
    mountain.closeSubpath();
    picture.addPath(mountain);
    picture.addEllipse(QPointF(frame.left() + frame.width() * 0.72, frame.top() + frame.height() * 0.3), 2,
                       2);
    QPainterPath crack;
    crack.moveTo(frame.left() + frame.width() * 0.55, frame.top() - 2);
    crack.lineTo(frame.left() + frame.width() * 0.42, frame.center().y());
    crack.lineTo(frame.left() + frame.width() * 0.6, frame.center().y() + 2);
    crack.lineTo(frame.left() + frame.width() * 0.45, frame.bottom() + 2);
    QPainterPathStroker stroker;
    stroker.setWidth(2.5);
    painter.fillPath(picture.subtracted(stroker.createStroke(crack)), brokenSignColor);
}
