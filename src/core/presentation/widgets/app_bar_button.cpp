/*
 * Builds the white-icon tool buttons of the top bars, and the shared style sheet that makes them
 * round and tints their background on hover, focus and press.
 */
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
    setStyleSheet(barStyleSheet());
}

QString AppBarButton::barStyleSheet(const QColor &iconColour)
{
    // Alpha 46 of 255 gives a veil of about 18% of the icon's colour; for white this is rgba(255,
    // 255, 255, 46).
    const QString veil = QStringLiteral("rgba(%1, %2, %3, 46)")
                             .arg(iconColour.red())
                             .arg(iconColour.green())
                             .arg(iconColour.blue());
    // A 20-pixel radius on the 40-pixel fixed size makes the button a circle. The menu indicator's
    // image is removed so that only the icon shows.
    return QStringLiteral("QToolButton { border: none; border-radius: 20px; }"
                          "QToolButton:hover, QToolButton:focus, QToolButton:pressed { background: %1; }"
                          "QToolButton::menu-indicator { image: none; }")
        .arg(veil);
}
