/*
 * Builds the support menu. Each entry starts its action as a detached coroutine through
 * GuardedZone::spawn, and runAppSupportMoreMenuAction dispatches on the action. The button itself
 * is passed as the context for snackbars and for the logout confirmation.
 */
#include "features/auth/presentation/app_support_more_menu_button.h"

#include "core/di/service_locator.h"
#include "core/presentation/controllers/snackbar_controller.h"
#include "core/presentation/theme/app_theme_data.h"
#include "core/presentation/widgets/app_icons.h"
#include "core/utils/app_exception.h"
#include "core/utils/guarded_zone.h"
#include "features/auth/presentation/auth_controller.h"
#include "features/log/domain/open_latest_log_file_use_case.h"
#include "features/log/domain/open_logs_folder_use_case.h"

#include <QMenu>
#include <QPointer>

namespace {
const QString updatesNotice = QStringLiteral("La vérification des mises à jour sera bientôt disponible.");
}

AppSupportMoreMenuButton::AppSupportMoreMenuButton(const QColor &iconColour, QWidget *parent)
    : MenuToolButton(AppIcons::moreVert, 24, QStringLiteral("Menu"), iconColour, parent)
{
    setObjectName(QStringLiteral("AppSupportMoreMenuButton"));
    // The menu is parented to the button, so Qt deletes it along with the button.
    auto *menu = new QMenu(this);
    const auto add = [this, menu](AppIcons::Name icon, const QString &label,
                                  AppSupportMoreMenuAction action) {
        QAction *entry = menu->addAction(AppIcons::icon(icon, AppThemeData::iconColor()), label);
        // With `this` as the connection context, the entry is disconnected when the button is
        // destroyed. A spawned coroutine can outlive the button, which is why the action holds the
        // widget only through a QPointer.
        connect(entry, &QAction::triggered, this,
                [this, action] { GuardedZone::spawn(runAppSupportMoreMenuAction(this, action)); });
    };
    add(AppIcons::folder, QStringLiteral("Ouvrir dossier logs"), AppSupportMoreMenuAction::openLogsFolder);
    add(AppIcons::description, QStringLiteral("Ouvrir dernier log"), AppSupportMoreMenuAction::openLatestLog);
    add(AppIcons::systemUpdate, QStringLiteral("Vérifier les mises à jour"),
        AppSupportMoreMenuAction::checkUpdates);
    menu->addSeparator();
    add(AppIcons::logout, QStringLiteral("Se déconnecter"), AppSupportMoreMenuAction::logout);
    attachMenu(menu);
}

QCoro::Task<> runAppSupportMoreMenuAction(QWidget *context, AppSupportMoreMenuAction action)
{
    // The QPointer becomes null if the widget is destroyed while a use case is awaited, so the
    // snackbar calls after co_await are skipped instead of using a destroyed widget.
    const QPointer<QWidget> screen(context);
    switch (action) {
    case AppSupportMoreMenuAction::openLogsFolder:
        // There is no catch here: a failure to open the folder propagates out of the task started
        // by GuardedZone::spawn.
        co_await sl().get<OpenLogsFolderUseCase>()->execute();
        break;
    case AppSupportMoreMenuAction::openLatestLog:
        try {
            co_await sl().get<OpenLatestLogFileUseCase>()->execute();
        } catch (const std::exception &error) {
            if (screen)
                SnackbarController::showErrorSnackbar(screen, error);
        }
        break;
    case AppSupportMoreMenuAction::checkUpdates:
        // The update component arrives with the application updates.
        if (screen)
            SnackbarController::showMessageSnackbar(screen, updatesNotice);
        break;
    case AppSupportMoreMenuAction::logout:
        // The confirmation's bool result is not used here; AuthController reports its own failures
        // with a snackbar.
        co_await AuthController::logoutWithConfirmation(context);
        break;
    }
}
