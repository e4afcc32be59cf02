/*
 * Paints a one-line label itself, eliding its text to the contents width while text() keeps the
 * full string.
 */
#include "core/presentation/widgets/elided_line_label.h"

#include <QPainter>
#include <QStyle>

ElidedLineLabel::ElidedLineLabel(QWidget *parent)
    : QLabel(parent)
{
    // An ignored width lets layouts squeeze the label below its text width.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setWordWrap(false);
}

QSize ElidedLineLabel::minimumSizeHint() const
{
    // Room for the ellipsis alone, one line high.
    return QSize(fontMetrics().horizontalAdvance(QStringLiteral("…")), fontMetrics().height());
}

void ElidedLineLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect room = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, room.width());
    style()->drawItemText(&painter, room, int(alignment()) | Qt::TextSingleLine, palette(), isEnabled(),
                          shown, foregroundRole());
}
