/*
 * Styles a label as a selectable, word-wrapped error message in the theme's error colour, hidden
 * from construction until showMessage sets text and shows it.
 */
#include "core/presentation/widgets/error_label.h"

#include "core/presentation/theme/app_theme_data.h"

ErrorLabel::ErrorLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setObjectName(QStringLiteral("errorText"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setStyleSheet(QStringLiteral("color: %1;").arg(AppThemeData::errorColorName()));
    hide();
}

void ErrorLabel::showMessage(const QString &text)
{
    setText(text);
    show();
}
