#pragma once

#include "core/presentation/menus/menu_tool_button.h"

#include <QCoroTask>

enum class AppSupportMoreMenuAction
{
    openLogsFolder,
    openLatestLog,
    checkUpdates,
    logout
};

// The "more" button of the bars that have no account menu (server search, compatibility pages):
// the logs, the update check and logout, what a support call needs.
class AppSupportMoreMenuButton final : public MenuToolButton
{
    Q_OBJECT
public:
    // White on the coloured bars; pages with a light bar give a dark colour.
    explicit AppSupportMoreMenuButton(const QColor &iconColour = Qt::white, QWidget *parent = nullptr);
};

QCoro::Task<> runAppSupportMoreMenuAction(QWidget *context, AppSupportMoreMenuAction action);
