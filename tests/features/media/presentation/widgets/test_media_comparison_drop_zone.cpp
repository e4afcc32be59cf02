/*
 * Drives the comparison tray of a patient's media list on a demo screen. Each test opens the first
 * patient's detail page, waits for its media section to show data, then fills the tray by
 * simulated drops or straight through the tray notifier. It then checks the drop zone's cells,
 * buttons and navigation. The tray's entries live in mediaComparisonProvider, read from the demo
 * screen's StateScope; cleanup pops back to the first page, which, as the last test checks,
 * empties the tray before the next test.
 */
#include "core/di/service_locator.h"
#include "core/state/state_scope.h"
#include "features/auth/presentation/session_state_registry.h"
#include "features/home/presentation/pages/patient_detail_page.h"
#include "features/media/application/providers/media_comparison_notifier.h"
#include "features/media/application/providers/media_list_notifier_provider.h"
#include "features/media/presentation/pages/media_comparison_page.h"
#include "features/media/presentation/widgets/comparison_image_widget.h"
#include "features/media/presentation/widgets/media_comparison_drop_zone.h"
#include "features/media/presentation/widgets/media_grid_view.h"
#include "features/media/presentation/widgets/media_list_section.h"
#include "features/media/presentation/widgets/media_mime_data.h"
#include "features/patient/application/providers/patient_list_notifier_provider.h"
#include "support/demo_screen.h"
#include "support/isolated_user_folders.h"

#include <QDragEnterEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

class TestMediaComparisonDropZone : public QObject
{
    Q_OBJECT
private:
    // The demo screen owns the navigator and the state scope for the whole run; m_page and
    // m_section are replaced by each init.
    DemoScreen m_screen;
    Navigator *m_navigator = nullptr;
    StateScope *m_scope = nullptr;
    PatientDetailPage *m_page = nullptr;
    MediaListSection *m_section = nullptr;

    // Read on every call rather than kept, so each check sees the notifier the scope currently
    // hands out.
    std::shared_ptr<MediaComparisonNotifier> tray() const { return m_scope->read(mediaComparisonProvider()); }
    MediaComparisonDropZone *zone() const { return m_section->findChild<MediaComparisonDropZone *>(); }
    // The first day group's first count pictures; the tests use up to seven of them, so that group
    // must hold at least seven.
    QList<MediaEntity> medias(int count) const
    {
        return m_section->grid()->groups().first().medias.mid(0, count);
    }

    // A tile of the grid dropped on the tray, as a drag from the grid carries it; whether the
    // tray took it.
    bool drop(const MediaEntity &media)
    {
        MediaMimeData data(media);
        // Events go to the zone but aim at the centre of its tray; a refused enter event means no
        // drop is sent and the tray counts as not taking it.
        QWidget *target = zone()->tray();
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(zone(), &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(zone(), &dropped);
        return dropped.isAccepted();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_screen.start());
        m_navigator = m_screen.navigator();
        // A blank first page gives pop and popToFirst somewhere to return to, so the patient page
        // can be removed in cleanup and in the last test.
        m_navigator->push(new QWidget); // the page the patient's pages return to
        m_scope = &m_screen.scope();
    }
    void cleanupTestCase() { m_screen.stop(); }

    void init()
    {
        const auto patients = m_scope->read(patientListNotifierProvider());
        // The patient list loads asynchronously; the first patient is taken only once it has data.
        QVERIFY(DemoScreen::waitFor([&] { return patients->state().hasData(); }));
        m_page = new PatientDetailPage(patients->state().value().at(0));
        m_navigator->push(m_page);
        m_section = m_page->findChild<MediaListSection *>();
        // Only in its data view does the section hold the grid groups medias reads and the drop
        // zone checked next.
        QVERIFY(DemoScreen::waitFor(
            [&] { return m_section->currentViewName() == QLatin1String("MediaListSectionData"); }));
        QVERIFY(zone());
        // The zone must be placed inside the section's comparison slot.
        QVERIFY(m_section->comparisonSlot()->isAncestorOf(zone()));
    }
    void cleanup()
    {
        if (m_navigator->contains(m_page))
            m_navigator->popToFirst();
        QTest::qWait(400); // the page's fade-out
    }

    void dropsFillTheTrayUpToSix()
    {
        const QList<MediaEntity> seven = medias(7);
        QVERIFY(drop(seven.at(0)));
        QVERIFY(drop(seven.at(1)));
        // A duplicate is still accepted by the drop, but the tray keeps one copy of it.
        QVERIFY(drop(seven.at(0))); // taken, and nothing changes
        QCOMPARE(tray()->entries(), seven.mid(0, 2));
        for (int i = 2; i < 6; ++i)
            QVERIFY(drop(seven.at(i)));
        // Six is the tray's limit: the seventh is refused and the entries stay the first six.
        QVERIFY(!drop(seven.at(6))); // the seventh is refused
        QCOMPARE(tray()->entries(), seven.mid(0, 6));
    }

    void layoutFollowsTheTray_data()
    {
        QTest::addColumn<int>("entries");
        // placeholders lists the cells expected to show a numbered slot: only the first free cell,
        // labelled index + 1, and none when the tray is empty or full.
        QTest::addColumn<QList<int>>("placeholders");
        QTest::addColumn<int>("height");
        // Height 88 holds one row; from the third entry on, a second row brings the tray to 166.
        QTest::newRow("empty") << 0 << QList<int>{} << 88;
        QTest::newRow("one") << 1 << QList<int>{1} << 88;
        QTest::newRow("two") << 2 << QList<int>{2} << 88;
        QTest::newRow("three: 4 on a second row") << 3 << QList<int>{3} << 166;
        QTest::newRow("five") << 5 << QList<int>{5} << 166;
        QTest::newRow("six: full") << 6 << QList<int>{} << 166;
    }
    void layoutFollowsTheTray()
    {
        QFETCH(int, entries);
        QFETCH(QList<int>, placeholders);
        QFETCH(int, height);
        // Filled through the notifier, not by drops, so the layout is checked apart from the drag
        // handling.
        for (const MediaEntity &media : medias(entries))
            tray()->add(media);
        MediaComparisonDropZone *tray = zone();
        QCOMPARE(tray->tray()->height(), height);
        // The zone's first QLabel child is expected to be visible only while the tray is empty.
        QCOMPARE(tray->findChild<QLabel *>()->isVisibleTo(tray), entries == 0);
        for (int index = 0; index < 6; ++index) {
            const QWidget *cell = tray->cell(index);
            if (index < entries) {
                QVERIFY(cell);
                QCOMPARE(cell->objectName(), "comparisonEntry");
                QCOMPARE(cell->size(), QSize(70, 70));
            } else if (placeholders.contains(index)) {
                QVERIFY(cell);
                // For example, with three entries cell 3 is a label reading "4".
                QCOMPARE(qobject_cast<const QLabel *>(cell)->text(), QString::number(index + 1));
            } else {
                // Past the placeholder, cell must return null; the index is printed when this
                // fails.
                QVERIFY2(!cell, qPrintable(QString::number(index)));
            }
        }
        // Comparing needs at least two entries, while reset shows as soon as there is one.
        QCOMPARE(tray->compareButton()->isEnabled(), entries >= 2);
        QCOMPARE(tray->resetButton()->isVisibleTo(tray), entries > 0);
        if (entries == 3)
            DemoScreen::screenshot(m_page, QStringLiteral("comparison_tray_three"));
    }

    void removeResetAndCompare()
    {
        for (const MediaEntity &media : medias(4))
            tray()->add(media);
        // Removing cell 1 takes out the second of the four pictures, the same one as
        // medias(2).at(1), leaving three.
        zone()->cell(1)->findChild<QToolButton *>(QStringLiteral("comparisonRemoveButton"))->click();
        QCOMPARE(tray()->size(), 3);
        QVERIFY(!tray()->contains(medias(2).at(1)));

        QTest::mouseClick(zone()->compareButton(), Qt::LeftButton);
        // Compare pushes a MediaComparisonPage built from the tray's three pictures.
        auto *comparison = qobject_cast<MediaComparisonPage *>(m_navigator->currentPage());
        QVERIFY(comparison);
        QCOMPARE(comparison->pictures().size(), 3);
        comparison->action(QStringLiteral("Fermer"))->click();
        QVERIFY(DemoScreen::waitFor([&] { return m_navigator->currentPage() == m_page; }));
        QCOMPARE(tray()->size(), 3); // the comparison leaves the tray as it was

        zone()->resetButton()->click();
        QVERIFY(tray()->entries().isEmpty());
        QVERIFY(!zone()->compareButton()->isEnabled());
    }

    void closingThePatientOrLoggingOutEmptiesTheTray()
    {
        const MediaEntity media = medias(1).first();
        tray()->add(media);
        // Popping the patient page clears the tray.
        m_navigator->pop();
        QVERIFY(tray()->entries().isEmpty());

        tray()->add(media);
        // Resetting every session state also clears it, read afresh through the scope.
        sl().get<SessionStateRegistry>()->resetAll();
        QVERIFY(m_scope->read(mediaComparisonProvider())->entries().isEmpty());
    }
};

VELTARO_TEST_MAIN(TestMediaComparisonDropZone)
#include "test_media_comparison_drop_zone.moc"
