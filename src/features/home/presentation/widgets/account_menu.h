#pragma once

#include "core/presentation/menus/menu_tool_button.h"

#include <QCoroTask>

class QMenu;

enum class AccountMenuAction
{
    tests,
    legacyImport,
    settings,
    logout,
    leaveDemo
};

// The account button of the home bar. Its menu is built each time it opens, so the entries
// follow the user settings and the session mode of that moment.
class AccountMenu final : public MenuToolButton
{
    Q_OBJECT
public:
    explicit AccountMenu(QWidget *parent = nullptr);

    // The entries as they would show now, for the menu and its tests.
    static QList<AccountMenuAction> visibleActions();
    static QString headerName();

private:
    void fillMenu();
    QCoro::Task<> run(AccountMenuAction action);

    QMenu *m_menu;
};
