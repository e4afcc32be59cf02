/*
 * Base square for the strip's thumbnails. It keeps whether its item is current and animates an
 * emphasis value between 0 and 1; each step re-insets the content through the subclass's
 * placeContent and repaints the glow and border in proportion. A left press and release inside the
 * square, or Enter, Return or Space, emits tapped, and focus changes repaint the dashed focus
 * ring.
 */
#include "features/media/presentation/widgets/slideshow_thumbnail_frame.h"

#include "core/presentation/theme/app_theme_data.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

SlideshowThumbnailFrame::SlideshowThumbnailFrame(bool isCurrent, int side, QWidget *parent)
    : QWidget(parent)
    , m_current(isCurrent)
    , m_emphasis(isCurrent ? 1.0 : 0.0)
{
    setFixedSize(side, side);
    // Tab focus only, so a mouse click does not leave a focus ring on the thumbnail.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    m_border.setDuration(borderMilliseconds);
    m_border.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&m_border, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_emphasis = value.toReal();
        placeContent(contentRect());
        update();
    });
}

void SlideshowThumbnailFrame::setCurrent(bool current)
{
    // Setting the same value again does not restart the animation.
    if (current == m_current)
        return;
    m_current = current;
    m_border.stop();
    // Starting from the present emphasis means a change of mind half way goes back from where it
    // stands, without a jump.
    m_border.setStartValue(m_emphasis);
    m_border.setEndValue(current ? 1.0 : 0.0);
    m_border.start();
}

QRect SlideshowThumbnailFrame::contentRect() const
{
    // Example: fully emphasised, the inset is round(6 * 1) = 6, so an 80 square keeps a 68 square
    // for content; half way it is round(3) = 3.
    const int inset = qRound((borderWidth + glowWidth) * m_emphasis);
    return rect().adjusted(inset, inset, -inset, -inset);
}

void SlideshowThumbnailFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeContent(contentRect());
}

void SlideshowThumbnailFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square = QRectF(rect());
    if (m_emphasis > 0) {
        // The glow shows in the band between the border and the content.
        QColor glow = AppThemeData::primaryColor();
        // The glow fills the whole rounded square with alpha up to 0.45; only the band the content
        // leaves uncovered shows it.
        glow.setAlphaF(0.45 * m_emphasis);
        QPainterPath inside;
        inside.addRoundedRect(square, cornerRadius, cornerRadius);
        painter.fillPath(inside, glow);
        QColor border = AppThemeData::primaryColor();
        border.setAlphaF(m_emphasis);
        const qreal width = borderWidth * m_emphasis;
        painter.setPen(QPen(border, width));
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so the rectangle is inset by half the pen width to keep
        // the whole border inside the square: a width of 4 insets it by 2.
        painter.drawRoundedRect(square.adjusted(width / 2, width / 2, -width / 2, -width / 2), cornerRadius,
                                cornerRadius);
    }
    if (hasFocus()) {
        // The focus ring is drawn over the border, so it shows on the current item too.
        painter.setPen(QPen(Qt::white, 2, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(square.adjusted(1, 1, -1, -1), cornerRadius, cornerRadius);
    }
}

void SlideshowThumbnailFrame::mousePressEvent(QMouseEvent *event)
{
    // A press is remembered only for the left button, and it is accepted so it goes no further up
    // to the strip.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void SlideshowThumbnailFrame::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the square, after the pointer was dragged off, is no click.
    const bool click =
        m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        Q_EMIT tapped();
}

void SlideshowThumbnailFrame::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        Q_EMIT tapped();
        return;
    }
    // Other keys go on to the base class.
    QWidget::keyPressEvent(event);
}

void SlideshowThumbnailFrame::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void SlideshowThumbnailFrame::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}
