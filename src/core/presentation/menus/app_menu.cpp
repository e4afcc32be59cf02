/*
 * Builds the client's pop-up menus. The constructor applies the theme's menu style sheet, and a
 * destructive entry is marked by a dynamic property on its QAction. Each time an entry is painted,
 * initStyleOption reads that mark back to recolour the entry.
 */
#include "core/presentation/menus/app_menu.h"

#include "core/presentation/theme/app_theme_data.h"

#include <QStyleOptionMenuItem>

namespace {
const char *const destructiveProperty = "veltaroDestructive";
}

AppMenu::AppMenu(QWidget *parent)
    : QMenu(parent)
{
    setStyleSheet(AppThemeData::menuStyleSheet());
}

QAction *AppMenu::addDestructiveAction(const QString &text)
{
    QAction *action = addAction(text);
    action->setProperty(destructiveProperty, true);
    return action;
}

bool AppMenu::isDestructive(const QAction *action)
{
    // A null action, or one that never got the property, reads as false and so is not destructive.
    return action && action->property(destructiveProperty).toBool();
}

void AppMenu::initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const
{
    QMenu::initStyleOption(option, action);
    // A disabled destructive entry keeps the greyed palette. All three text roles are set so the
    // red shows whichever of them draws the label.
    if (isDestructive(action) && action->isEnabled()) {
        option->palette.setColor(QPalette::Text, AppThemeData::errorColor());
        option->palette.setColor(QPalette::ButtonText, AppThemeData::errorColor());
        option->palette.setColor(QPalette::WindowText, AppThemeData::errorColor());
    }
}
