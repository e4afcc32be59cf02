/*
 * Exercises the home page in demo mode: search and sort of the patient grid, the account menu
 * following user settings and data mode, how stacked patient pages hand the current patient back,
 * single-click opening, a tile menu leaving with its page, clicks during a page's fade-out, and
 * keeping the scroll position. A single DemoScreen is started once, and its navigator and state
 * scope are kept in fields. showHome replaces the page stack with a fresh HomePage and waits for
 * its data view. The settings, data mode, search text and window size are shared by all cases, so
 * the cases that change them set them back before returning.
 */
#include "app/injection_container.h"
#include "core/config/app_session_config.h"
#include "core/di/service_locator.h"
#include "core/presentation/routes/navigator.h"
#include "core/state/state_scope.h"
#include "features/api_server/application/demo_mode_session_service.h"
#include "features/auth/domain/current_user_service.h"
#include "features/home/presentation/home_page.h"
#include "features/home/presentation/pages/patient_detail_app_bar.h"
#include "features/home/presentation/pages/patient_detail_page.h"
#include "features/home/presentation/widgets/account_menu.h"
#include "features/media/application/providers/media_list_notifier_provider.h"
#include "features/media/presentation/widgets/media_grid_view.h"
#include "features/patient/application/patient_current_controller.h"
#include "features/patient/presentation/providers/patient_list_view_providers.h"
#include "features/patient/presentation/widgets/patient_list_app_bar.h"
#include "features/patient/presentation/widgets/patient_list_section.h"
#include "features/patient/presentation/widgets/patient_list_section_data.h"
#include "features/user_settings/presentation/user_settings_notifier.h"
#include "support/await_task.h"
#include "support/demo_screen.h"
#include "support/isolated_user_folders.h"
#include "support/loopback_deployment_settings.h"

#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMenu>
#include <QProxyStyle>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// Registers the list type so it can sit in a QTest data column.
Q_DECLARE_METATYPE(QList<AccountMenuAction>)

namespace {

// Lists the grid's patients by full name in display order, so a whole ordering can be compared in
// one QCOMPARE.
QStringList gridNames(PatientListSection *section)
{
    QStringList names;
    for (const PatientEntity &patient : section->grid()->patients())
        names << patient.fullName();
    return names;
}

// A popup QMenu is its own top-level window, so the first visible one among the top-level widgets
// is the menu on screen; null when none is shown.
QMenu *shownMenu()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *menu = qobject_cast<QMenu *>(widget); menu && menu->isVisible())
            return menu;
    }
    return nullptr;
}

// Some desktops activate an item of a list on a single click.
class SingleClickStyle final : public QProxyStyle
{
public:
    // Answers 1 only for the single-click activation hint and passes every other hint to the base
    // style, so only activation behaviour changes.
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *answer) const override
    {
        if (hint == QStyle::SH_ItemView_ActivateItemOnSingleClick)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, answer);
    }
};

} // namespace

class TestHomePage : public QObject
{
    Q_OBJECT
private:
    DemoScreen m_screen;
    // Taken from m_screen once it has started, and kept for all cases.
    Navigator *m_navigator = nullptr;
    StateScope *m_scope = nullptr;

    // The result of waitFor is dropped, so a list that never loads is caught by the caller's later
    // checks rather than here.
    HomePage *showHome()
    {
        auto *home = new HomePage(QStringLiteral("demo-local"));
        m_navigator->replaceAll(home);
        DemoScreen::waitFor([home] {
            return home->patientList()->currentViewName() == QLatin1String("PatientListSectionData");
        });
        return home;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_screen.start());
        m_navigator = m_screen.navigator();
        m_scope = &m_screen.scope();
    }
    void cleanupTestCase() { m_screen.stop(); }

    void searchAndSortNarrowTheGrid()
    {
        HomePage *home = showHome();
        PatientListSection *section = home->patientList();
        // In the default order, the three demo patients are sorted alphabetically by their listed
        // names.
        QCOMPARE(gridNames(section), (QStringList{"Martin Claire", "Moreau Camille", "Roux Hugo"}));
        DemoScreen::screenshot(home, QStringLiteral("home_demo"));

        // "MO" matches "Moreau Camille" whatever the case, and the filter provider keeps the typed
        // text as it is.
        section->appBar()->searchField()->setText(QStringLiteral("MO"));
        QCOMPARE(gridNames(section), QStringList{"Moreau Camille"});
        QCOMPARE(m_scope->read(patientListFilterStateProvider())->value(), "MO");
        DemoScreen::screenshot(home, QStringLiteral("home_demo_search"));

        // With the words in the reverse order of "Martin Claire" nothing matches, and the empty
        // view replaces the grid.
        section->appBar()->searchField()->setText(QStringLiteral("claire martin"));
        QCOMPARE(section->currentViewName(), "PatientListSectionEmpty");
        section->appBar()->searchField()->clear();

        // Recent order gives Martin, Roux, Moreau. The sort is then set back to alphabetical so
        // that later checks and cases see the default order.
        m_scope->read(patientListSortStateProvider())->set(PatientListSortOption::recent);
        QCOMPARE(gridNames(section), (QStringList{"Martin Claire", "Roux Hugo", "Moreau Camille"}));
        m_scope->read(patientListSortStateProvider())->set(PatientListSortOption::alphabetical);

        // A reload hides the tool row, then brings it back with the filter as it was.
        section->appBar()->searchField()->setText(QStringLiteral("e"));
        // Emits the app bar's reloadRequested signal by name, as a press on reload would.
        QMetaObject::invokeMethod(section->appBar(), "reloadRequested");
        // Retried until the reload has gone back to the data view.
        QTRY_COMPARE(section->currentViewName(), "PatientListSectionData");
        QCOMPARE(section->appBar()->searchField()->text(), "e");
        // The filter "e" keeps "Martin Claire" and "Moreau Camille" and drops "Roux Hugo", which
        // has no e.
        QCOMPARE(gridNames(section), (QStringList{"Martin Claire", "Moreau Camille"}));
        section->appBar()->searchField()->clear();
    }

    void accountMenuFollowsTheSettings_data()
    {
        QTest::addColumn<bool>("tests");
        QTest::addColumn<bool>("legacy");
        QTest::addColumn<QList<AccountMenuAction>>("expected");
        using A = AccountMenuAction;
        // In demo mode, leave-demo is always last and settings comes just before it. Tests and
        // legacy import come first when enabled, with tests ahead of legacy import.
        QTest::newRow("both off") << false << false << QList<A>{A::settings, A::leaveDemo};
        QTest::newRow("tests on") << true << false << QList<A>{A::tests, A::settings, A::leaveDemo};
        QTest::newRow("legacy on") << false << true << QList<A>{A::legacyImport, A::settings, A::leaveDemo};
        QTest::newRow("both on") << true << true
                                 << QList<A>{A::tests, A::legacyImport, A::settings, A::leaveDemo};
    }
    void accountMenuFollowsTheSettings()
    {
        QFETCH(bool, tests);
        QFETCH(bool, legacy);
        QFETCH(QList<AccountMenuAction>, expected);
        // Only the two named fields are set; any field not named takes its default value.
        sl().get<UserSettingsNotifier>()->update({.showTestsMenu = tests, .showLegacyImport = legacy});
        QCOMPARE(AccountMenu::visibleActions(), expected);
        QCOMPARE(AccountMenu::headerName(), "Mode démo");
        // Live mode puts logout last in place of leave-demo, and with no user id the header falls
        // back to "Utilisateur".
        sl().get<AppSessionConfig>()->setDataMode(AppDataMode::live);
        QCOMPARE(AccountMenu::visibleActions().last(), AccountMenuAction::logout);
        sl().get<CurrentUserService>()->setCurrentUserId(QString());
        QCOMPARE(AccountMenu::headerName(), "Utilisateur");
        // Demo mode is set back so the next row and later cases run as they started.
        sl().get<AppSessionConfig>()->setDataMode(AppDataMode::demo);
    }

    void patientPagesHandTheCurrentPatientBack()
    {
        HomePage *home = showHome();
        const QList<PatientEntity> patients = home->patientList()->grid()->patients();
        const auto current = sl().get<PatientCurrentController>();

        // Retried because the current patient is not set when push returns.
        m_navigator->push(new PatientDetailPage(patients[0]));
        QTRY_COMPARE(current->getCurrentPatient(*m_scope), patients[0]);
        auto *second = new PatientDetailPage(patients[1]);
        m_navigator->push(second);
        QTRY_COMPARE(current->getCurrentPatient(*m_scope), patients[1]);
        QCOMPARE(second->appBar()->titleText(), patients[1].fullName());
        DemoScreen::screenshot(second, QStringLiteral("patient_page"));

        // Leaving the page on top gives the current patient back to the page below.
        m_navigator->pop();
        QTRY_COMPARE(current->getCurrentPatient(*m_scope), patients[0]);
        m_navigator->pop();
        // Popping the last patient page leaves no current patient.
        QTRY_VERIFY(!current->getCurrentPatient(*m_scope));
    }

    void oneClickOpensOnePatientPage()
    {
        HomePage *home = showHome();
        PatientListSectionData *grid = home->patientList()->grid();
        // setStyle does not take ownership, so setStyle(nullptr) runs before this local style is
        // destroyed.
        SingleClickStyle style;
        grid->setStyle(&style);
        QSignalSpy opened(grid, &PatientListSectionData::patientActivated);
        // One click at the centre of the first tile, which this style turns into an activation.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->tileRect(0).center());
        // Exactly one signal, so a single click does not open the patient twice.
        QCOMPARE(opened.count(), 1);
        grid->setStyle(nullptr);
        // Depth 2 is the home page plus one patient page.
        QTRY_COMPARE(m_navigator->depth(), 2);
        m_navigator->pop();
        // Gives the pop time to finish before the next case changes the stack.
        QTest::qWait(300);
    }

    // The navigation comes while a tile menu is open, as when the page fades out under a right
    // click or is replaced from the background: the menu goes with the page, nothing uses it later.
    void aMenuOpenOverALeavingPageGoesWithIt()
    {
        HomePage *home = showHome();
        const PatientEntity patient = home->patientList()->grid()->patients().first();
        // A QPointer becomes null when the page is deleted, which is how the test sees that the
        // page has gone.
        const QPointer<PatientDetailPage> page = new PatientDetailPage(patient);
        m_navigator->push(page);
        // The page's media must be loaded, because the menu needs a media item to be shown for.
        const auto medias = m_scope->read(mediaListNotifierProvider(), patient.id());
        QTRY_VERIFY(medias->state().hasData() && !medias->state().value().isEmpty());
        auto *grid = page->findChild<MediaGridView *>();
        QVERIFY(grid);

        // The timer is armed before the menu is requested, so the pop comes 800 ms later while the
        // menu is open.
        QTimer::singleShot(800, m_navigator, [this] { m_navigator->pop(); });
        Q_EMIT grid->mediaMenuRequested(medias->state().value().first(), grid->mapToGlobal(QPoint(60, 60)));
        QTRY_VERIFY(shownMenu());
        DemoScreen::screenshot(shownMenu(), QStringLiteral("media_tile_menu"));
        QTRY_VERIFY(!page);
        // Once the page is deleted, no menu is left on screen.
        QVERIFY(!shownMenu());
        QCOMPARE(m_navigator->currentPage(), home);
    }

    // A page that fades out takes no input: the second of two quick clicks on "Retour" lands on
    // the leaving page, not on the page below, and leaves one page only.
    void twoQuickClicksOnRetourLeaveOnePage()
    {
        HomePage *home = showHome();
        const QList<PatientEntity> patients = home->patientList()->grid()->patients();
        m_navigator->push(new PatientDetailPage(patients[0]));
        auto *top = new PatientDetailPage(patients[1]);
        m_navigator->push(top);
        // Lets the push finish so the back button takes input.
        QTest::qWait(300);
        QToolButton *back = nullptr;
        // Finds the back button by its accessible name; if several match, the last one is used.
        for (QToolButton *button : top->appBar()->findChildren<QToolButton *>()) {
            if (button->accessibleName() == QLatin1String("Retour"))
                back = button;
        }
        QVERIFY(back);
        QWindow *window = m_navigator->window()->windowHandle();
        QVERIFY(window);
        // Both clicks go to the window at window coordinates, so the window decides which page
        // receives the second one.
        const QPoint onBack = back->mapTo(m_navigator->window(), back->rect().center());
        QTest::mouseClick(window, Qt::LeftButton, {}, onBack);
        QTest::mouseClick(window, Qt::LeftButton, {}, onBack);
        QTest::qWait(400);
        // The stack held home and two patient pages; depth 2 means the two clicks popped only one
        // page.
        QCOMPARE(m_navigator->depth(), 2);
        m_navigator->pop();
        QTest::qWait(300);
    }

    void returningFromAPatientKeepsTheGridPosition()
    {
        // A window narrow enough for the three sample patients to scroll.
        m_navigator->resize(320, 360);
        HomePage *home = showHome();
        PatientListSectionData *grid = home->patientList()->grid();
        // Retried because the scroll range is only set once the narrow grid has been laid out.
        QTRY_VERIFY(grid->verticalScrollBar()->maximum() > 0);
        QTest::qWait(50);
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
        // The value is read back after setting it, so the comparison below uses the value the
        // scroll bar actually holds.
        const int position = grid->verticalScrollBar()->value();

        m_navigator->push(new PatientDetailPage(grid->patients().last()));
        QTest::qWait(300);
        m_navigator->pop();
        QCOMPARE(m_navigator->currentPage(), home);
        // The same value after the pop means the grid kept its scroll position while the patient
        // page was shown.
        QCOMPARE(grid->verticalScrollBar()->value(), position);
        // Puts back the window size the other cases use.
        m_navigator->resize(1280, 720);
    }
};

VELTARO_TEST_MAIN(TestHomePage)
#include "test_home_page.moc"
