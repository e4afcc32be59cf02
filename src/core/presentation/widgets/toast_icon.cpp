/*
 * Paints a toast's leading icon: either the caller's QIcon over the whole widget, or a disc in the
 * given colour with an exclamation or information mark cut out of it, so the toast's background
 * shows through the mark.
 */
#include "core/presentation/widgets/toast_icon.h"

#include <QPainter>
#include <QPainterPath>

ToastIcon::ToastIcon(Glyph glyph, QColor color, QWidget *parent)
    : QWidget(parent)
    , m_glyph(glyph)
    , m_color(std::move(color))
{
    setObjectName(QStringLiteral("toastIcon"));
    setFixedSize(side, side);
}

ToastIcon::ToastIcon(QIcon icon, QWidget *parent)
    : ToastIcon(Glyph::custom, QColor(), parent)
{
    m_icon = std::move(icon);
    const QList<QSize> sizes = m_icon.availableSizes();
    // An icon that lists no sizes keeps the 24-pixel square set by the delegated constructor.
    if (!sizes.isEmpty())
        setFixedSize(sizes.first());
}

void ToastIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_glyph == Glyph::custom) {
        m_icon.paint(&painter, rect());
        return;
    }
    // A filled disc with the sign cut out in the toast's background: "!" for an error, "i" otherwise.
    const QRectF disc = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath shape;
    shape.addEllipse(disc);
    const qreal x = disc.center().x();
    // At 24 pixels the stroke is 3: the error bar runs from 5.28 to 13.92 down, and its dot sits
    // at 17.28 with a radius of 1.8.
    const qreal stroke = side / 8.0;
    QPainterPath sign;
    if (m_glyph == Glyph::error) {
        sign.addRoundedRect(QRectF(x - stroke / 2, side * 0.22, stroke, side * 0.36), stroke / 2, stroke / 2);
        sign.addEllipse(QPointF(x, side * 0.72), stroke * 0.6, stroke * 0.6);
    } else {
        sign.addEllipse(QPointF(x, side * 0.28), stroke * 0.6, stroke * 0.6);
        sign.addRoundedRect(QRectF(x - stroke / 2, side * 0.42, stroke, side * 0.36), stroke / 2, stroke / 2);
    }
    painter.fillPath(shape.subtracted(sign), m_color);
}
