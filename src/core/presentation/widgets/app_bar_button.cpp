#include "core/presentation/widgets/app_bar_button.h"

AppBarButton::AppBarButton(AppIcons::Name icon, const QString &tooltip, QWidget *parent)
    : QToolButton(parent)
{
    setIcon(AppIcons::icon(icon, Qt::white));
    setIconSize(QSize(24, 24));
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setAutoRaise(true);
    setFixedSize(40, 40);
    setStyleSheet(
        QStringLiteral("QToolButton { border: none; border-radius: 20px; }"
                       "QToolButton:hover, QToolButton:focus { background: rgba(255, 255, 255, 46); }"));
}
