#pragma once

#include "core/presentation/widgets/app_icons.h"

#include <QToolButton>

class QMenu;

// An icon button of the top bars that opens a menu at once. The menu hangs from the
// button's right edge when the button sits in the right half of its window, so that a menu at
// the window's edge opens inside the window instead of beyond it.
class MenuToolButton : public QToolButton
{
    Q_OBJECT
public:
    MenuToolButton(AppIcons::Name icon, int iconSide, const QString &tooltip, const QColor &iconColour,
                   QWidget *parent = nullptr);

    // Takes `menu` (a child of this button) as the button's menu.
    void attachMenu(QMenu *menu);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
