#include "app/injection_container.h"
#include "core/di/service_locator.h"
#include "core/presentation/providers/state_scope.h"
#include "core/presentation/routes/navigator.h"
#include "features/api_server/application/demo_mode_session_service.h"
#include "features/media/presentation/providers/media_list_notifier_provider.h"
#include "features/media/presentation/providers/media_list_view_providers.h"
#include "features/media/presentation/providers/media_selection_notifier.h"
#include "features/media/presentation/widgets/media_calendar.h"
#include "features/media/presentation/widgets/media_grid_view.h"
#include "features/media/presentation/widgets/media_list_section.h"
#include "features/patient/presentation/pages/patient_detail_app_bar.h"
#include "features/patient/presentation/pages/patient_detail_page.h"
#include "features/patient/presentation/providers/patient_list_notifier_provider.h"
#include "support/await_task.h"
#include "support/demo_screen.h"
#include "support/isolated_user_folders.h"
#include "support/loopback_deployment_settings.h"

#include <QDeadlineTimer>
#include <QTest>
#include <QToolButton>

namespace {} // namespace

class TestMediaListSection : public QObject
{
    Q_OBJECT
private:
    DemoScreen m_screen;
    Navigator *m_navigator = nullptr;
    StateScope *m_scope = nullptr;

    PatientEntity demoPatient(int index)
    {
        const auto list = m_scope->read(patientListNotifierProvider());
        DemoScreen::waitFor([&] { return list->state().hasData(); });
        return list->state().value().at(index);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_screen.start());
        m_navigator = m_screen.navigator();
        m_scope = &m_screen.scope();
    }
    void cleanupTestCase() { m_screen.stop(); }

    void daysCalendarAndSelection()
    {
        const PatientEntity claire = demoPatient(0);
        QCOMPARE(claire.fullName(), "Martin Claire");
        auto *page = new PatientDetailPage(claire);
        m_navigator->push(page);
        auto *section = page->findChild<MediaListSection *>();
        QVERIFY(DemoScreen::waitFor(
            [&] { return section->currentViewName() == QLatin1String("MediaListSectionData"); }));

        // Four visits: four days, newest first, each marked on the calendar.
        const QList<MediaGroupModel> groups = section->grid()->groups();
        QCOMPARE(groups.size(), 4);
        QCOMPARE(groups.first().date.date(), QDate::currentDate().addDays(-5));
        QCOMPARE(groups.first().medias.size(), 11);
        QVERIFY(section->isCalendarShown());
        for (const MediaGroupModel &group : groups)
            QVERIFY(section->calendar()->hasMedia(group.date.date()));
        QVERIFY(!section->calendar()->hasMedia(QDate::currentDate()));
        QCOMPARE(MediaGridView::dayTitle(QDate(2024, 2, 5)), "lundi 05 février 2024");
        DemoScreen::screenshot(page, QStringLiteral("patient_page_demo"));

        // Selection mode: three clicks, three selected; all selected reads "Tout désélectionner".
        const auto selection = m_scope->read(mediaSelectionNotifierProvider());
        selection->toggleSelectionMode();
        for (int i = 0; i < 3; ++i) {
            const QRect tile = section->grid()->tileRect(groups.first().medias.at(i).id());
            QVERIFY(!tile.isEmpty());
            QTest::mouseClick(section->grid()->viewport(), Qt::LeftButton, {}, tile.center());
        }
        QCOMPARE(selection->selectedCount(), 3);
        QCOMPARE(page->appBar()->titleText(), "3 sélectionné(s)");
        DemoScreen::screenshot(page, QStringLiteral("patient_page_selection"));
        page->appBar()->button(QStringLiteral("Tout sélectionner"))->click();
        QCOMPARE(selection->selectedCount(), 28);
        QVERIFY(page->appBar()->button(QStringLiteral("Tout désélectionner")));
        page->appBar()->button(QStringLiteral("Tout désélectionner"))->click();
        QCOMPARE(page->appBar()->titleText(), claire.fullName());
        page->appBar()->button(QStringLiteral("Quitter le mode sélection"))->click();
        QVERIFY(!selection->isSelectionMode());
        m_navigator->pop();
    }

    void pendingPicturesShowWithoutMedia()
    {
        // A new patient with no picture but two on their way from the camera.
        const PatientEntity hugo = demoPatient(2);
        const auto pending = m_scope->read(gatewayPendingMediaProvider(), hugo.id());
        auto *page = new PatientDetailPage(hugo);
        m_navigator->push(page);
        auto *section = page->findChild<MediaListSection *>();
        QVERIFY(DemoScreen::waitFor(
            [&] { return section->currentViewName() == QLatin1String("MediaListSectionData"); }));
        pending->set({{QStringLiteral("/dcim/a.jpg"), QDateTime::currentDateTime()},
                      {QStringLiteral("/dcim/b.jpg"), QDateTime::currentDateTime()}});
        QCOMPARE(section->grid()->groups().first().date.date(), QDate::currentDate());
        QVERIFY(section->grid()->groups().first().medias.isEmpty());
        QVERIFY(!section->calendar()->hasMedia(QDate::currentDate()));
        pending->set({});
        m_navigator->pop();
    }

    void narrowWindowHidesTheCalendar()
    {
        m_navigator->resize(900, 700);
        auto *page = new PatientDetailPage(demoPatient(1));
        m_navigator->push(page);
        auto *section = page->findChild<MediaListSection *>();
        QVERIFY(DemoScreen::waitFor(
            [&] { return section->currentViewName() == QLatin1String("MediaListSectionData"); }));
        QVERIFY(!section->isCalendarShown());
        m_navigator->pop();
        m_navigator->resize(1280, 720);
    }
};

VELTARO_TEST_MAIN(TestMediaListSection)
#include "test_media_list_section.moc"
