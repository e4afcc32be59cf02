#pragma once

#include <QMenu>

// The pop-up menus of the client: entries 48 pixels high, and destructive entries ("Supprimer")
// in the error colour.
class AppMenu : public QMenu
{
    Q_OBJECT
public:
    static constexpr int itemHeight = 48;

    explicit AppMenu(QWidget *parent);

    QAction *addDestructiveAction(const QString &text);
    static bool isDestructive(const QAction *action);

protected:
    void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override;
};
