#pragma once

#include <QStyledItemDelegate>

// Paints one patient tile of the grid: the round avatar with the family name's initial on the
// name's own colour, the family name and the first name on a line each, and the date.
class PatientTileDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int avatarRadius = 28;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The view decides the side as its width changes.
    void setTileSide(int side) { m_side = side; }

private:
    int m_side = 160;
};
