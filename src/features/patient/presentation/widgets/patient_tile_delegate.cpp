/*
 * Paints each patient tile as a white rounded card. The card turns to the hover colour under the
 * pointer and takes a 2-pixel primary-colour border when focused. Inside sit a coloured disc with
 * the initial, the family name and first name on a line each, and a smaller date line, all centred
 * as a block. Text and colours come from PatientListModel roles. The side comes from setTileSide,
 * which the grid calls on each relayout, and sizeHint returns it as a square.
 */
#include "features/patient/presentation/widgets/patient_tile_delegate.h"

#include "core/presentation/theme/app_theme_data.h"
#include "features/patient/presentation/widgets/patient_list_model.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

namespace {

// Cuts the text with an ellipsis at the box's width and centres it, so a long name never spills
// past the card.
void drawElidedLine(QPainter *painter, const QRect &box, const QString &text, const QFont &font,
                    const QColor &colour)
{
    painter->setFont(font);
    painter->setPen(colour);
    const QString elided = QFontMetrics(font).elidedText(text, Qt::ElideRight, box.width());
    painter->drawText(box, Qt::AlignHCenter | Qt::AlignVCenter, elided);
}

} // namespace

void PatientTileDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel border on pixel centres inside the cell, so it is
    // neither blurred nor clipped at the cell's edge.
    const QRectF card = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool hovered = option.state & QStyle::State_MouseOver;
    const bool focused = option.state & QStyle::State_HasFocus;
    QPainterPath shape;
    shape.addRoundedRect(card, 12, 12);
    painter->fillPath(shape, hovered ? AppThemeData::hoverColor() : QColor(Qt::white));
    painter->setPen(
        QPen(focused ? AppThemeData::primaryColor() : AppThemeData::borderColor(), focused ? 2 : 1));
    painter->drawPath(shape);

    const QFont base = option.font;
    QFont nameFont = base;
    nameFont.setWeight(QFont::DemiBold);
    QFont dateFont = base;
    // The date is drawn at 85% of the item font's point size.
    dateFont.setPointSizeF(base.pointSizeF() * 0.85);
    const int lineHeight = QFontMetrics(nameFont).height();
    const int dateHeight = QFontMetrics(dateFont).height();
    const int avatarSide = 2 * avatarRadius;
    // The block is avatar 56 + 10 + two name lines + 4 + date. With line heights 17 and 15 that is
    // 119. On a 188 tile the top offset is (188 − 119) / 2 = 34. On a 100 tile (100 − 119) / 2 =
    // −9, which is clamped to 8, and the block runs past the bottom.
    const int contentHeight = avatarSide + 10 + 2 * lineHeight + 4 + dateHeight;
    int top = option.rect.top() + std::max(8, (option.rect.height() - contentHeight) / 2);

    // The avatar is centred horizontally: the tile's centre minus the radius of 28.
    const QRect avatar(option.rect.center().x() - avatarRadius, top, avatarSide, avatarSide);
    painter->setPen(Qt::NoPen);
    painter->setBrush(index.data(PatientListModel::AvatarColorRole).value<QColor>());
    painter->drawEllipse(avatar);
    QFont initialFont = base;
    initialFont.setBold(true);
    initialFont.setPointSizeF(base.pointSizeF() * 1.6);
    painter->setFont(initialFont);
    painter->setPen(Qt::white);
    painter->drawText(avatar, Qt::AlignCenter, index.data(PatientListModel::InitialRole).toString());
    top += avatarSide + 10;

    // The text boxes are inset by 10 on each side. The first name's box is the same box moved down
    // one line.
    const QRect textBox(option.rect.left() + 10, top, option.rect.width() - 20, lineHeight);
    const QColor ink = AppThemeData::textColor();
    drawElidedLine(painter, textBox, index.data(PatientListModel::LastNameRole).toString(), nameFont, ink);
    drawElidedLine(painter, textBox.translated(0, lineHeight),
                   index.data(PatientListModel::FirstNameRole).toString(), nameFont, ink);
    const QRect dateBox(textBox.left(), top + 2 * lineHeight + 4, textBox.width(), dateHeight);
    drawElidedLine(painter, dateBox, index.data(PatientListModel::DateTextRole).toString(), dateFont,
                   AppThemeData::hintTextColor());
    // Undoes the pen, brush, font and antialiasing changes so that the next item paints from the
    // view's state.
    painter->restore();
}

// Option and index are ignored: every tile has the same side, which matches the grid's uniform
// item sizes.
QSize PatientTileDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return {m_side, m_side};
}
