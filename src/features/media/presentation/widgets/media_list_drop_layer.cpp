/*
 * Paints the drop invitation over the media list: a translucent veil of the window colour over the
 * whole widget, then a centred white card with a soft shadow, a dashed inner border, an icon and
 * the text. It holds no state, and every size is taken from the widget's current size in
 * paintEvent.
 */
#include "features/media/presentation/widgets/media_list_drop_layer.h"

#include "core/presentation/theme/app_theme_data.h"
#include "core/presentation/widgets/app_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr QSize cardSize(320, 180);
constexpr qreal borderWidth = 3;
constexpr qreal borderRadius = 12;
constexpr qreal dash = 15;
constexpr qreal dashGap = 8;

} // namespace

const QString MediaListDropLayer::text = QStringLiteral("Déposez vos fichiers");

MediaListDropLayer::MediaListDropLayer(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MediaListDropLayer"));
    setAccessibleName(text);
    // The drag events belong to the zone below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MediaListDropLayer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor veil = AppThemeData::windowColor();
    veil.setAlpha(200);
    painter.fillRect(rect(), veil);

    // The card keeps 16 px clear on each side: in a 300 by 150 widget it shrinks from 320 by 180
    // to 268 by 118.
    const QSize size = cardSize.boundedTo(this->size() - QSize(32, 32));
    const QRectF card(QPointF((width() - size.width()) / 2.0, (height() - size.height()) / 2.0), size);
    // Six rounded rects at alpha 6, each one pixel wider and shifted 3 px down, stack into a
    // shadow that is darkest next to the card.
    for (int shadow = 6; shadow > 0; --shadow) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 6));
        painter.drawRoundedRect(card.adjusted(-shadow, -shadow + 3, shadow, shadow + 3),
                                borderRadius + shadow, borderRadius + shadow);
    }
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(card, borderRadius, borderRadius);

    // Dash lengths are in units of the pen's width.
    QPen border(AppThemeData::mutedColor(), borderWidth, Qt::CustomDashLine, Qt::RoundCap);
    // 15 and 8 px at a 3 px pen give 5 and about 2.67 pen widths.
    border.setDashPattern({dash / borderWidth, dashGap / borderWidth});
    painter.setPen(border);
    painter.setBrush(Qt::NoBrush);
    // Half the pen width keeps the whole stroke inside, plus an 8 px gap from the card's edge.
    const qreal inset = borderWidth / 2 + 8;
    painter.drawRoundedRect(card.adjusted(inset, inset, -inset, -inset), borderRadius, borderRadius);

    // The 48 px icon sits 40 px above the centre, and the text line starts 16 px below it.
    const QRect icon(int(card.center().x()) - 24, int(card.center().y()) - 40, 48, 48);
    painter.drawPixmap(
        icon, AppIcons::pixmap(AppIcons::addPhoto, 48, AppThemeData::primaryColor(), devicePixelRatioF()));
    QFont font = painter.font();
    font.setWeight(QFont::DemiBold);
    font.setPointSizeF(font.pointSizeF() * 1.15);
    painter.setFont(font);
    painter.setPen(AppThemeData::textColor());
    painter.drawText(QRectF(card.left(), card.center().y() + 16, card.width(), 32), Qt::AlignCenter, text);
}
