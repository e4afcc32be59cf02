/*
 * Builds the account button of the home bar and refills its popup each time the popup opens. The
 * popup holds a disabled header row (a drawn avatar with an initial, then the name from
 * headerName), a separator, and one entry per action from visibleActions. Each entry's trigger
 * hands run(action) to GuardedZone::spawn. run pushes a notice page or the settings page, or
 * awaits the logout or leave-demo flow.
 */
#include "features/home/presentation/widgets/account_menu.h"

#include "core/config/app_session_config.h"
#include "core/di/service_locator.h"
#include "core/presentation/routes/navigator.h"
#include "core/presentation/theme/app_theme_data.h"
#include "core/presentation/widgets/app_icons.h"
#include "core/presentation/widgets/titled_page.h"
#include "core/utils/guarded_zone.h"
#include "features/api_server/application/demo_mode_session_service.h"
#include "features/auth/domain/current_user_service.h"
#include "features/auth/presentation/auth_controller.h"
#include "features/auth/presentation/session_cache_reset_controller.h"
#include "features/home/presentation/pages/settings_page.h"
#include "features/user_settings/presentation/user_settings_notifier.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QWidgetAction>

namespace {

// Reads the session config on every call, so each opening of the menu sees the current data mode.
bool inDemo()
{
    return sl().get<AppSessionConfig>()->dataMode() == AppDataMode::demo;
}

// These labels are both the visible text and the entries' object names in fillMenu.
QString labelOf(AccountMenuAction action)
{
    switch (action) {
    case AccountMenuAction::tests:
        return QStringLiteral("Tests");
    case AccountMenuAction::legacyImport:
        return QStringLiteral("Import legacy");
    case AccountMenuAction::settings:
        return QStringLiteral("Paramètres");
    case AccountMenuAction::logout:
        return QStringLiteral("Se déconnecter");
    case AccountMenuAction::leaveDemo:
        return QStringLiteral("Quitter la démo");
    }
    // Only reached by a value outside the enum's five cases; it gives an empty label.
    return {};
}

AppIcons::Name iconOf(AccountMenuAction action)
{
    switch (action) {
    case AccountMenuAction::tests:
        return AppIcons::bugReport;
    case AccountMenuAction::legacyImport:
        return AppIcons::history;
    case AccountMenuAction::settings:
        return AppIcons::settings;
    case AccountMenuAction::logout:
    // Logout and leaving the demo share the logout icon and differ only in their label.
    case AccountMenuAction::leaveDemo:
        return AppIcons::logout;
    }
    return AppIcons::settings;
}

QWidget *headerRow(const QString &name)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("accountHeader"));
    // The initial is the first character of the trimmed name, upper-cased. For example, "  anna "
    // gives "A", and a blank name gives "?".
    const QString initial = name.trimmed().isEmpty() ? QStringLiteral("?") : name.trimmed().left(1).toUpper();
    // The pixmap is 64×64 device pixels at ratio 2, so it paints as 32×32. That is why the circle
    // and the text use the 0–32 logical rectangle.
    QPixmap avatar(64, 64);
    avatar.setDevicePixelRatio(2);
    avatar.fill(Qt::transparent);
    {
        QPainter painter(&avatar);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(AppThemeData::primaryColor());
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(0, 0, 32, 32));
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, initial);
    }
    auto *picture = new QLabel(row);
    picture->setPixmap(avatar);
    auto *label = new QLabel(name, row);
    label->setObjectName(QStringLiteral("accountName"));
    label->setStyleSheet(QStringLiteral("font-weight: 600;"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 8, 16, 8);
    layout->addWidget(picture);
    layout->addWidget(label, 1);
    // Disabled together with its action in fillMenu, so the header shows but cannot be hovered or
    // chosen.
    row->setEnabled(false);
    return row;
}

const QString testsNotice = QStringLiteral("Aucune page de test n'est disponible dans cette version.");
const QString legacyNotice = QStringLiteral("L'import legacy sera bientôt disponible.");

void pushTitledPage(const QString &title, const QString &notice)
{
    // Does nothing when there is no root navigator.
    if (Navigator *navigator = Navigator::root())
        navigator->push(new TitledPage(title, TitledPage::notice(notice)));
}

// Passed by address to SessionCacheResetController::endSession from run.
QCoro::Task<> leaveDemo()
{
    const auto demo = sl().get<DemoModeSessionService>();
    co_await demo->leaveDemoMode();
}
} // namespace

AccountMenu::AccountMenu(QWidget *parent)
    : MenuToolButton(AppIcons::manageAccounts, 26, QStringLiteral("Compte"), Qt::white, parent)
    , m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("AccountMenu"));
    m_menu->setObjectName(QStringLiteral("accountMenuPopup"));
    attachMenu(m_menu);
    // The menu is built on aboutToShow rather than once, so changes to settings or session mode
    // show at the next opening.
    connect(m_menu, &QMenu::aboutToShow, this, &AccountMenu::fillMenu);
}

// In demo mode this always gives "Mode démo". Otherwise it gives the current user id, or
// "Utilisateur" when that id is empty.
QString AccountMenu::headerName()
{
    if (inDemo())
        return QStringLiteral("Mode démo");
    const QString id = sl().get<CurrentUserService>()->currentUserId();
    return id.isEmpty() ? QStringLiteral("Utilisateur") : id;
}

// The order is fixed: tests, legacy import, settings, then one exit entry. For example, with both
// flags off in demo mode, the result is [settings, leaveDemo]; with both flags on outside the
// demo, it is [tests, legacyImport, settings, logout].
QList<AccountMenuAction> AccountMenu::visibleActions()
{
    QList<AccountMenuAction> actions;
    const UserSettingsEntity settings = sl().get<UserSettingsNotifier>()->state();
    if (settings.showTestsMenu)
        actions << AccountMenuAction::tests;
    if (settings.showLegacyImport)
        actions << AccountMenuAction::legacyImport;
    actions << AccountMenuAction::settings
            << (inDemo() ? AccountMenuAction::leaveDemo : AccountMenuAction::logout);
    return actions;
}

void AccountMenu::fillMenu()
{
    // QMenu::clear deletes the actions the menu owns, including the header from the previous
    // opening, so the entries never pile up.
    m_menu->clear();
    auto *header = new QWidgetAction(m_menu);
    header->setDefaultWidget(headerRow(headerName()));
    header->setEnabled(false);
    m_menu->addAction(header);
    m_menu->addSeparator();
    for (const AccountMenuAction action : visibleActions()) {
        QAction *entry =
            m_menu->addAction(AppIcons::icon(iconOf(action), AppThemeData::iconColor()), labelOf(action));
        // Each entry's object name is its French label, so a lookup by name must use that label.
        entry->setObjectName(labelOf(action));
        // The action is captured by value, so each entry runs its own case even after the loop
        // moves on.
        connect(entry, &QAction::triggered, this, [this, action] { GuardedZone::spawn(run(action)); });
    }
}

QCoro::Task<> AccountMenu::run(AccountMenuAction action)
{
    switch (action) {
    case AccountMenuAction::tests:
        pushTitledPage(labelOf(action), testsNotice);
        break;
    case AccountMenuAction::legacyImport:
        pushTitledPage(labelOf(action), legacyNotice);
        break;
    case AccountMenuAction::settings:
        SettingsPage::push();
        break;
    case AccountMenuAction::logout:
        // Awaited, so the spawned task lasts until the confirmation and the logout are over.
        co_await AuthController::logoutWithConfirmation(this);
        break;
    case AccountMenuAction::leaveDemo:
        co_await SessionCacheResetController::endSession(&leaveDemo);
        break;
    }
}
