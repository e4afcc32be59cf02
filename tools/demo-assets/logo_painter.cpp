/*
 * Draws the product logo into a transparent 680×112 image: a teal rounded badge with a white rim
 * holding a white tooth silhouette, a ringed lens and a yellow spark, then a wordmark. The text is
 * turned into a path so that it can be stroked several times for a halo and then filled with a
 * dark gradient. Painting ends before the image is cropped on the right to the word's extent.
 */
#include "logo_painter.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kWidth = 680;
constexpr int kHeight = 112;

// Builds a closed tooth silhouette from seven cubic curves whose points are fractions of box, so
// the shape scales with whatever rectangle the caller passes.
QPainterPath toothMark(const QRectF &box)
{
    // In the 68×74 box at (22, 20) that paint uses, P(0.5, 0.12) lands at (56, 28.88), the notch
    // at the top of the crown.
    const auto P = [&](double u, double v) {
        return QPointF(box.left() + u * box.width(), box.top() + v * box.height());
    };
    QPainterPath tooth;
    tooth.moveTo(P(0.5, 0.12));
    tooth.cubicTo(P(0.62, 0.02), P(0.92, 0.0), P(0.95, 0.28));
    tooth.cubicTo(P(0.98, 0.5), P(0.86, 0.6), P(0.8, 0.78));
    tooth.cubicTo(P(0.76, 0.92), P(0.74, 1.0), P(0.66, 1.0));
    tooth.cubicTo(P(0.58, 1.0), P(0.58, 0.72), P(0.5, 0.72));
    tooth.cubicTo(P(0.42, 0.72), P(0.42, 1.0), P(0.34, 1.0));
    tooth.cubicTo(P(0.26, 1.0), P(0.24, 0.92), P(0.2, 0.78));
    tooth.cubicTo(P(0.14, 0.6), P(0.02, 0.5), P(0.05, 0.28));
    tooth.cubicTo(P(0.08, 0.0), P(0.38, 0.02), P(0.5, 0.12));
    tooth.closeSubpath();
    return tooth;
}

} // namespace

QImage LogoPainter::paint() const
{
    QImage logo(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // Badge: teal with a white rim so that it stays distinct on the teal primary background.
    const QRectF badge(6, 6, 100, 100);
    QLinearGradient teal(badge.topLeft(), badge.bottomRight());
    teal.setColorAt(0, QColor(0x14, 0x9A, 0xA4));
    teal.setColorAt(1, QColor(0x00, 0x5A, 0x63));
    painter.setPen(QPen(Qt::white, 5));
    painter.setBrush(teal);
    painter.drawRoundedRect(badge, 26, 26);

    const QPainterPath tooth = toothMark(QRectF(22, 20, 68, 74));
    painter.fillPath(tooth, Qt::white);
    // The lens: a teal ring with a white pupil, and the flash spark.
    const QPointF lens(56, 46);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x00, 0x6D, 0x77));
    painter.drawEllipse(lens, 17, 17);
    painter.setBrush(Qt::white);
    painter.drawEllipse(lens, 10.5, 10.5);
    painter.setBrush(QColor(0x00, 0x6D, 0x77));
    painter.drawEllipse(lens, 5.5, 5.5);
    painter.setBrush(Qt::white);
    painter.drawEllipse(lens + QPointF(-2.2, -2.2), 1.8, 1.8);
    painter.setBrush(QColor(0xFF, 0xC8, 0x57));
    painter.drawEllipse(QPointF(82, 22), 5, 5);

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(70);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    QPainterPath word;
    word.addText(QPointF(128, 82), font, QStringLiteral("Veltaro"));
    // A soft light halo, then the dark-teal letters.
    for (int width = 16; width >= 6; width -= 2) {
        // Widths 16, 14, 12, 10 and 8 each add a white band at alpha 36, so the overlap builds up
        // towards the letters; the final width-6 pass is opaque and leaves a solid rim once the
        // fill covers the inside.
        painter.strokePath(word, QPen(QColor(255, 255, 255, width == 6 ? 255 : 36), width, Qt::SolidLine,
                                      Qt::RoundCap, Qt::RoundJoin));
    }
    QLinearGradient ink(QPointF(0, 20), QPointF(0, 90));
    ink.setColorAt(0, QColor(0x0B, 0x4F, 0x57));
    ink.setColorAt(1, QColor(0x06, 0x3A, 0x41));
    painter.fillPath(word, ink);
    painter.end();
    // No empty margin on the right: the screens scale the logo into their box by its extent.
    const int right = std::min(kWidth, static_cast<int>(std::ceil(word.boundingRect().right())) + 10);
    return logo.copy(0, 0, right, kHeight);
}
