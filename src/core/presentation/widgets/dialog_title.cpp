/*
 * Makes a plain-text label bold and a quarter larger than the font it inherits.
 */
#include "core/presentation/widgets/dialog_title.h"

DialogTitle::DialogTitle(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setObjectName(QStringLiteral("dialogTitle"));
    setTextFormat(Qt::PlainText);
    setAccessibleName(text);
    QFont titleFont = font();
    titleFont.setBold(true);
    // A pixel-sized font reports -1 here and keeps its size.
    if (titleFont.pointSizeF() > 0)
        titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    setFont(titleFont);
}
