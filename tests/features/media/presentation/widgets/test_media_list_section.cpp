/*
 * Drives the media list section of the patient detail page inside one running demo screen, pushing
 * pages onto its shared navigator and reading the same state scope the pages read. Most tests open
 * a demo patient, wait for the section's data view or, through openPatient, for the list's reload
 * to finish, then act through widgets, mouse, keys or hand-built drag events and pop the page. The
 * selection notifier and the window size outlive a page, so tests that change them put them back
 * before leaving. initTestCase must succeed before any test touches m_navigator or m_scope.
 */
#include "app/injection_container.h"
#include "core/di/service_locator.h"
#include "core/presentation/routes/navigator.h"
#include "core/state/state_scope.h"
#include "features/api_server/application/demo_mode_session_service.h"
#include "features/home/presentation/pages/patient_detail_app_bar.h"
#include "features/home/presentation/pages/patient_detail_page.h"
#include "features/media/application/providers/gateway_pending_media_provider.h"
#include "features/media/application/providers/media_list_notifier_provider.h"
#include "features/media/domain/utils/media_utils.h"
#include "features/media/presentation/providers/media_list_view_providers.h"
#include "features/media/presentation/providers/media_selection_notifier.h"
#include "features/media/presentation/widgets/media_calendar.h"
#include "features/media/presentation/widgets/media_calendar_month_dialog.h"
#include "features/media/presentation/widgets/media_calendar_month_view.h"
#include "features/media/presentation/widgets/media_grid_view.h"
#include "features/media/presentation/widgets/media_image_error_dialog.h"
#include "features/media/presentation/widgets/media_list_drop_zone.h"
#include "features/media/presentation/widgets/media_list_section.h"
#include "features/patient/application/providers/patient_list_notifier_provider.h"
#include "support/await_task.h"
#include "support/demo_screen.h"
#include "support/isolated_user_folders.h"
#include "support/loopback_deployment_settings.h"

#include <QDeadlineTimer>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace {

// Turns each local path into a file URL, keeping the order; an empty list gives an empty list.
QList<QUrl> fileUrls(const QStringList &paths)
{
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    return urls;
}

} // namespace

class TestMediaListSection : public QObject
{
    Q_OBJECT
private:
    // Owns the running demo application; the two pointers below are borrowed from it in
    // initTestCase and stay null before that.
    DemoScreen m_screen;
    Navigator *m_navigator = nullptr;
    StateScope *m_scope = nullptr;

    // After the page's own reload of the pictures, which it starts once shown.
    MediaListSection *openPatient(int index)
    {
        const PatientEntity patient = demoPatient(index);
        // The notifier is read and watched before the page is pushed, so the reload the page
        // starts on showing cannot be missed.
        const auto list = m_scope->read(mediaListNotifierProvider(), patient.id());
        bool reloading = false;
        const QMetaObject::Connection watch = QObject::connect(
            list.get(), &StateHolder::changed, [&] { reloading = reloading || list->state().isLoading(); });
        auto *page = new PatientDetailPage(patient);
        m_navigator->push(page);
        DemoScreen::waitFor([&] { return reloading && !list->state().isLoading(); });
        // Dropped before returning because the lambda holds references to this frame's locals.
        QObject::disconnect(watch);
        return page->findChild<MediaListSection *>();
    }

    PatientEntity demoPatient(int index)
    {
        const auto list = m_scope->read(patientListNotifierProvider());
        // Waits for the patient list to load; at(index) then needs more than index patients in it.
        DemoScreen::waitFor([&] { return list->state().hasData(); });
        return list->state().value().at(index);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A failure here stops the whole test case, since every test needs the screen.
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
        // Waits for the data view itself rather than a reload, because the notifier may already
        // hold the pictures.
        QVERIFY(DemoScreen::waitFor(
            [&] { return section->currentViewName() == QLatin1String("MediaListSectionData"); }));

        // Four visits: four days, newest first, each marked on the calendar.
        const QList<MediaGroupModel> groups = section->grid()->groups();
        QCOMPARE(groups.size(), 4);
        // The groups are ordered newest first, so the first group is the most recent visit, five
        // days back.
        QCOMPARE(groups.first().date.date(), QDate::currentDate().addDays(-5));
        QCOMPARE(groups.first().medias.size(), 11);
        QVERIFY(section->isCalendarShown());
        for (const MediaGroupModel &group : groups)
            QVERIFY(section->calendar()->hasMedia(group.date.date()));
        // Today has no pictures, so the calendar must not mark it.
        QVERIFY(!section->calendar()->hasMedia(QDate::currentDate()));
        // The static day title is French, with a two-digit day: 5 February 2024 reads "lundi 05
        // février 2024".
        QCOMPARE(MediaGridView::dayTitle(QDate(2024, 2, 5)), "lundi 05 février 2024");
        DemoScreen::screenshot(page, QStringLiteral("patient_page_demo"));

        // Selection mode: three clicks, three selected; all selected reads "Tout désélectionner".
        const auto selection = m_scope->read(mediaSelectionNotifierProvider());
        selection->toggleSelectionMode();
        for (int i = 0; i < 3; ++i) {
            const QRect tile = section->grid()->tileRect(groups.first().medias.at(i).id());
            // An empty rectangle would mean the tile is not laid out and the click would land
            // nowhere.
            QVERIFY(!tile.isEmpty());
            QTest::mouseClick(section->grid()->viewport(), Qt::LeftButton, {}, tile.center());
        }
        QCOMPARE(selection->selectedCount(), 3);
        QCOMPARE(page->appBar()->titleText(), "3 sélectionné(s)");
        DemoScreen::screenshot(page, QStringLiteral("patient_page_selection"));
        page->appBar()->button(QStringLiteral("Tout sélectionner"))->click();
        // All 28 pictures of the patient over the four days, not only the 11 of the first day.
        QCOMPARE(selection->selectedCount(), 28);
        QVERIFY(page->appBar()->button(QStringLiteral("Tout désélectionner")));
        page->appBar()->button(QStringLiteral("Tout désélectionner"))->click();
        // With nothing selected the title goes back from the count to the patient's name.
        QCOMPARE(page->appBar()->titleText(), claire.fullName());
        page->appBar()->button(QStringLiteral("Quitter le mode sélection"))->click();
        QVERIFY(!selection->isSelectionMode());
        m_navigator->pop();
    }

    void keyboardMovesAndClicks()
    {
        MediaListSection *section = openPatient(0);
        MediaGridView *grid = section->grid();
        const QList<MediaEntity> &firstDay = grid->groups().first().medias;
        const auto selection = m_scope->read(mediaSelectionNotifierProvider());
        selection->toggleSelectionMode();

        // On focus the keyboard cursor starts on the first tile of the newest day.
        grid->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(grid->hasFocus());
        QCOMPARE(grid->keyboardMediaId(), firstDay.at(0).id());
        QTest::keyClick(grid, Qt::Key_Right);
        QCOMPARE(grid->keyboardMediaId(), firstDay.at(1).id());
        // Space toggles the tile under the cursor, so only the second tile is selected.
        QTest::keyClick(grid, Qt::Key_Space);
        QCOMPARE(selection->selected(), QList<MediaEntity>{firstDay.at(1)});
        QTest::keyClick(grid, Qt::Key_Left);
        // Return toggles too: back on the first tile it adds that one, for two selected.
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(selection->selectedCount(), 2);
        // Down moves a row: as many tiles as the row holds.
        QTest::keyClick(grid, Qt::Key_Down);
        // Columns are worked out as the grid lays them out: the viewport width minus 32, plus one
        // gap, divided by a tile plus a gap; with a 1000 px viewport, 150 px tiles and an 8 px
        // gap, 976 / 158 gives 6, so Down lands on index 6. max keeps at least one column.
        const int columns =
            std::max(1, (grid->viewport()->width() - 32 + MediaGridView::gap) /
                            (grid->tileRect(firstDay.at(0).id()).width() + MediaGridView::gap));
        QCOMPARE(grid->keyboardMediaId(), firstDay.at(columns).id());
        DemoScreen::screenshot(grid, QStringLiteral("patient_page_keyboard"));

        // Clearing, then toggling the mode off, leaves the shared notifier as later tests expect
        // it.
        selection->clearSelection();
        selection->toggleSelectionMode();
        m_navigator->pop();
    }

    void pendingPicturesShowWithoutMedia()
    {
        // Two pictures on their way from the camera today, none taken today yet.
        const PatientEntity hugo = demoPatient(2);
        auto pending = m_scope->read(gatewayPendingMediaProvider(), hugo.id());
        auto *page = new PatientDetailPage(hugo);
        m_navigator->push(page);
        auto *section = page->findChild<MediaListSection *>();
        QVERIFY(DemoScreen::waitFor(
            [&] { return section->currentViewName() == QLatin1String("MediaListSectionData"); }));
        pending->set({{QStringLiteral("/dcim/a.jpg"), QDateTime::currentDateTime()},
                      {QStringLiteral("/dcim/b.jpg"), QDateTime::currentDateTime()}});
        // The section catches up on the next pass of the event loop.
        QTRY_COMPARE(section->grid()->groups().first().date.date(), QDate::currentDate());
        QVERIFY(section->grid()->groups().first().medias.isEmpty());
        // The calendar marks only days that hold pictures, so pending files leave today unmarked.
        QVERIFY(!section->calendar()->hasMedia(QDate::currentDate()));

        // Once no screen keeps them, the patient's pending pictures start empty again.
        const QPointer<PatientDetailPage> closed(page);
        m_navigator->pop();
        pending.reset();
        QTRY_VERIFY(!closed);
        // Read again after both holders are gone, the provider starts from a fresh, empty value.
        QVERIFY(m_scope->read(gatewayPendingMediaProvider(), hugo.id())->value().isEmpty());
    }

    void brokenThumbnailShowsItsError()
    {
        const PatientEntity patient = demoPatient(1);
        MediaListSection *section = openPatient(1);
        // This entity is added only to the notifier, so its thumbnail cannot be loaded and the
        // grid records an error for it.
        const MediaEntity missing(QStringLiteral("IMG_9999.jpg"), QDateTime::currentDateTime(),
                                  QStringLiteral("image/jpeg"), 10);
        m_scope->read(mediaListNotifierProvider(), patient.id())->addMedia(missing);
        QVERIFY(DemoScreen::waitFor([&] { return !section->grid()->thumbnailError(missing).isEmpty(); }));

        // Outside selection mode a click on a tile whose thumbnail failed opens the error dialog
        // under the navigator.
        QTest::mouseClick(section->grid()->viewport(), Qt::LeftButton, {},
                          section->grid()->tileRect(missing.id()).center());
        auto *details = m_navigator->findChild<MediaImageErrorDialog *>();
        QVERIFY(details);
        // The details read "Fichier : <name>", a blank line, then "Erreur : <error>".
        QCOMPARE(details->findChild<QPlainTextEdit *>()->toPlainText(),
                 "Fichier : IMG_9999.jpg\n\nErreur : " + section->grid()->thumbnailError(missing));
        DemoScreen::screenshot(details, QStringLiteral("media_error_details"));
        details->accept();
        // A blank file name drops the file part, leaving only the error line.
        QCOMPARE(MediaImageErrorDialog::detailText(QStringLiteral("  "), QStringLiteral("404")),
                 "Erreur : 404");
        m_navigator->pop();
    }

    void calendarChoosesDaysAndMonths()
    {
        MediaListSection *section = openPatient(0);
        MediaCalendar *calendar = section->calendar();
        // No day is chosen when the page opens.
        QVERIFY(!calendar->monthView()->chosenDay().isValid());
        // A click on a day with pictures chooses it and shows that day in the list.
        const QDate visit = section->grid()->groups().at(1).date.date();
        calendar->monthView()->setCurrentPage(visit.year(), visit.month());
        // The signal is emitted directly, as a day click would, without finding the day's cell on
        // screen.
        Q_EMIT calendar->monthView()->clicked(visit);
        QCOMPARE(calendar->monthView()->chosenDay(), visit);
        QTRY_VERIFY(!section->grid()->isAtTop());
        // Waits out the scroll so the position read next is its final one.
        QTest::qWait(400); // the 300 ms scroll
        const int shown = section->grid()->verticalScrollBar()->value();
        // A day without pictures is chosen but the list stays where it is.
        QVERIFY(!calendar->hasMedia(visit.addDays(1)));
        Q_EMIT calendar->monthView()->clicked(visit.addDays(1));
        QTest::qWait(400);
        QCOMPARE(section->grid()->verticalScrollBar()->value(), shown);
        DemoScreen::screenshot(section, QStringLiteral("calendar_day_chosen"));

        calendar->monthTitle()->click();
        auto *dialog = m_navigator->findChild<MediaCalendarMonthDialog *>();
        QVERIFY(dialog);
        // The dialog opens on the month the calendar is showing.
        QCOMPARE(dialog->chosenMonth(), calendar->shownMonth());
        DemoScreen::screenshot(dialog, QStringLiteral("calendar_month_dialog"));
        dialog->choose(3, 2031);
        dialog->accept();
        // Accepting moves the calendar to the first of the chosen month and retitles it in French.
        QCOMPARE(calendar->shownMonth(), QDate(2031, 3, 1));
        QCOMPARE(calendar->monthTitle()->text(), "Mars 2031");
        // Changing the shown month keeps the chosen day.
        QCOMPARE(calendar->monthView()->chosenDay(), visit.addDays(1));

        calendar->monthTitle()->click();
        // The first dialog may still be found until it is deleted, so this waits for a different
        // one before using it.
        QVERIFY(DemoScreen::waitFor(
            [&] { return m_navigator->findChild<MediaCalendarMonthDialog *>() != dialog; }));
        dialog = m_navigator->findChild<MediaCalendarMonthDialog *>();
        dialog->choose(1, 2000);
        // Rejecting discards the choice of January 2000 and the shown month stays March 2031.
        dialog->reject();
        QCOMPARE(calendar->shownMonth(), QDate(2031, 3, 1));
        m_navigator->pop();
    }

    // A day asked for before the patient's page opens (from another screen) is shown once the
    // pictures are listed.
    void aScrollDateSetBeforeThePageOpensIsShown()
    {
        // Not over a page of the same patient: that one, on screen, would take the day.
        m_navigator->replaceAll(new QWidget);
        // Gives the popped pages time to be torn down before the state is prepared.
        QTest::qWait(300);
        const PatientEntity patient = demoPatient(0);
        const auto list = m_scope->read(mediaListNotifierProvider(), patient.id());
        DemoScreen::waitFor([&] { return list->state().hasData(); });
        // Grouped the way the page groups them, newest first, so days.last() is the oldest visit,
        // well below the top.
        const QList<MediaGroupModel> days = MediaUtils::groupMediaByDate(list->state().value());
        QVERIFY(days.size() > 2);
        // Set while no page of this patient is showing, so the section must pick it up when it
        // opens.
        m_scope->read(mediaListScrollDateProvider(), patient.id())->set(days.last().date.date());

        auto *page = new PatientDetailPage(patient);
        m_navigator->push(page);
        auto *section = page->findChild<MediaListSection *>();
        QTRY_VERIFY(!section->grid()->isAtTop());
        // The section clears the day once it has scrolled to it, so the request is used only once.
        QVERIFY(!m_scope->read(mediaListScrollDateProvider(), patient.id())->value());
        m_navigator->pop();
        QTest::qWait(300);
    }

    void droppedFilesAreSorted()
    {
        // Only local files ending in jpg or jpeg, in any case, are accepted; other local files are
        // rejected, and the web URL and the empty URL land in neither list.
        const MediaListDropZone::DroppedFiles files = MediaListDropZone::sortDroppedFiles(
            fileUrls({QStringLiteral("/photos/photo.JPG"), QStringLiteral("/photos/scan.png"),
                      QStringLiteral("/photos/b.jpeg"), QStringLiteral("/photos/notes")}) +
            QList<QUrl>{QUrl(QStringLiteral("https://example.invalid/c.jpg")), QUrl()});
        QCOMPARE(files.accepted, QStringList({"/photos/photo.JPG", "/photos/b.jpeg"}));
        QCOMPARE(files.rejected, QStringList({"/photos/scan.png", "/photos/notes"}));
    }

    void dropOnTheEmptyView()
    {
        // Without pictures the empty view takes the drops.
        MediaListSection *section = openPatient(2);
        const auto list = m_scope->read(mediaListNotifierProvider(), demoPatient(2).id());
        // A copy is taken so the loop does not walk a list that each removal replaces.
        const QList<MediaEntity> medias = list->state().value(); // each removal replaces the list
        for (const MediaEntity &media : medias)
            list->removeMedia(media);
        QTRY_COMPARE(section->currentViewName(), "MediaListSectionEmpty");
        // The drop zone of the view now showing, here the empty one.
        MediaListDropZone *zone = section->currentDropZone();
        QVERIFY(zone);

        QMimeData png;
        png.setUrls(fileUrls({QStringLiteral("/photos/scan.png")}));
        const QPoint centre = zone->rect().center();
        QDragEnterEvent enter(centre, Qt::CopyAction, &png, Qt::LeftButton, {});
        QCoreApplication::sendEvent(zone, &enter);
        // The drag is welcomed and the drop layer shown even for a png, since file types are only
        // sorted on drop.
        QVERIFY(enter.isAccepted());
        QVERIFY(zone->isDropLayerShown());
        DemoScreen::screenshot(zone, QStringLiteral("media_drop_layer"));
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(zone, &leave);
        QVERIFY(!zone->isDropLayerShown());

        // Enters again so the drop below arrives the way a real drag delivers it.
        QCoreApplication::sendEvent(zone, &enter);
        QDropEvent drop(centre, Qt::CopyAction, &png, Qt::LeftButton, {});
        QCoreApplication::sendEvent(zone, &drop);
        QVERIFY(!zone->isDropLayerShown());
        // With every dropped file rejected the zone hides its layer and reports that nothing can
        // be imported.
        QVERIFY(m_screen.toastTexts().contains("Aucun fichier valide à importer."));

        // Text dragged from another program is not a file: no invitation.
        QMimeData text;
        text.setText(QStringLiteral("Dupont"));
        QDragEnterEvent textEnter(centre, Qt::CopyAction, &text, Qt::LeftButton, {});
        QCoreApplication::sendEvent(zone, &textEnter);
        QVERIFY(!zone->isDropLayerShown());
        m_navigator->pop();
    }

    void narrowWindowHidesTheCalendar()
    {
        // At 900 px wide the section lays out without the calendar and without the comparison
        // slot.
        m_navigator->resize(900, 700);
        auto *page = new PatientDetailPage(demoPatient(1));
        m_navigator->push(page);
        auto *section = page->findChild<MediaListSection *>();
        QVERIFY(DemoScreen::waitFor(
            [&] { return section->currentViewName() == QLatin1String("MediaListSectionData"); }));
        QVERIFY(!section->isCalendarShown());
        QVERIFY(!section->comparisonSlot()->isVisible());
        m_navigator->pop();
        // Puts the window back to 1280 by 720 for the tests that follow.
        m_navigator->resize(1280, 720);
    }
};

VELTARO_TEST_MAIN(TestMediaListSection)
#include "test_media_list_section.moc"
