/*
 * Makes a round icon tool button that opens its menu on press, and places that menu each time it
 * appears. The button filters the menu's events, and on a Show event it right-aligns the menu with
 * itself when its centre lies in the right half of the window.
 */
#include "core/presentation/menus/menu_tool_button.h"

#include "core/presentation/widgets/app_bar_button.h"

#include <QEvent>
#include <QMenu>

MenuToolButton::MenuToolButton(AppIcons::Name icon, int iconSide, const QString &tooltip,
                               const QColor &iconColour, QWidget *parent)
    : QToolButton(parent)
{
    setIcon(AppIcons::icon(icon, iconColour));
    setIconSize(QSize(iconSide, iconSide));
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    setFixedSize(40, 40);
    setStyleSheet(AppBarButton::barStyleSheet(iconColour));
}

void MenuToolButton::attachMenu(QMenu *menu)
{
    // Without this filter, eventFilter never sees the menu's Show event and the menu is never
    // moved.
    menu->installEventFilter(this);
    setMenu(menu);
}

bool MenuToolButton::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched == menu()) {
        const QPoint centre = mapTo(window(), rect().center());
        // Example: a 40-pixel button centred at x 920 in a 1000-wide window is past 500, so a
        // 200-wide menu moves to local (−160, 40), ending at the button's right edge.
        if (centre.x() > window()->width() / 2)
            menu()->move(mapToGlobal(QPoint(width() - menu()->width(), height())));
    }
    return QToolButton::eventFilter(watched, event);
}
