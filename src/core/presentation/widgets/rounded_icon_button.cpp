/*
 * Sets up a fixed 40 × 40 auto-raised tool button with a 22-pixel icon and a pointing cursor; its
 * tooltip doubles as its accessible name, and hover or keyboard focus shows the theme's hover
 * colour behind 12-pixel rounded corners.
 */
#include "core/presentation/widgets/rounded_icon_button.h"

#include "core/presentation/theme/app_theme_data.h"

RoundedIconButton::RoundedIconButton(const QIcon &icon, const QString &tooltip, QWidget *parent)
    : QToolButton(parent)
{
    setIcon(icon);
    setIconSize(QSize(22, 22));
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setFixedSize(40, 40);
    setAutoRaise(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("QToolButton { border-radius: 12px; border: none; }"
                                 "QToolButton:hover, QToolButton:focus { background: %1; }")
                      .arg(AppThemeData::hoverColor().name()));
}
