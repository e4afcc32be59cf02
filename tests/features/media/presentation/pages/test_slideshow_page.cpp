/*
 * Drives the slideshow page end to end through a root navigator against a practice simulator
 * process started once for the whole case, with the services wired by fillPracticeRegistry and
 * reached through sl(). Each test picks a sample patient by rank from patientsByPictureCount,
 * opens that patient's page with openPatientPage, and pushes the slideshow with clickPicture. The
 * current index, the full-screen flag and the pending camera pictures live in providers read
 * through scope(), so they outlive any one page. Camera pictures come before the media in the
 * slideshow, which shifts every media's item number by their count. Tests clear their own pending
 * pictures and added media, and cleanup pops back to the first page and clears full screen.
 */
#include "core/di/service_locator.h"
#include "core/images/picture_loader.h"
#include "core/presentation/routes/navigator.h"
#include "core/presentation/widgets/error_toast.h"
#include "core/state/state_scope.h"
#include "features/auth/domain/get_current_id_use_case.h"
#include "features/home/presentation/pages/patient_detail_page.h"
#include "features/media/application/media_application_service.h"
#include "features/media/application/providers/gateway_pending_media_provider.h"
#include "features/media/application/providers/media_list_notifier_provider.h"
#include "features/media/application/providers/slideshow_state_providers.h"
#include "features/media/domain/usecases/get_media_url_use_case.h"
#include "features/media/domain/usecases/load_media_image_bytes_use_case.h"
#include "features/media/presentation/pages/slideshow_page.h"
#include "features/media/presentation/widgets/delete_media_dialog.h"
#include "features/media/presentation/widgets/media_grid_view.h"
#include "features/media/presentation/widgets/media_list_section.h"
#include "features/media/presentation/widgets/slideshow_app_bar.h"
#include "features/media/presentation/widgets/slideshow_page_view.h"
#include "features/media/presentation/widgets/slideshow_scroll_button.h"
#include "features/media/presentation/widgets/slideshow_section_data.h"
#include "features/media/presentation/widgets/slideshow_section_state.h"
#include "features/media/presentation/widgets/slideshow_thumbnail_frame.h"
#include "features/media/presentation/widgets/slideshow_thumbnail_strip.h"
#include "features/patient/application/providers/patient_list_notifier_provider.h"
#include "features/user_settings/presentation/user_settings_notifier.h"
#include "support/await_task.h"
#include "support/demo_screen.h"
#include "support/isolated_user_folders.h"
#include "support/picture_fixtures.h"
#include "support/practice_registry.h"
#include "support/practice_sim_process.h"
#include "support/recording_log_repository.h"
#include "support/root_navigator.h"
#include "support/toast_texts.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

using PageState = SlideshowPageView::PageState;

// Pending camera pictures dated now fall on today's group, which the tests wait to see first in
// the grid before clicking.
QDateTime today()
{
    return QDateTime::currentDateTime();
}

} // namespace

// The slideshow as the user meets it: opened from a patient's pictures, against the practice
// simulator's sample on loopback.
class TestSlideshowPage : public QObject
{
    Q_OBJECT
private:
    // Lives for the whole case, and every patient, media and failure rule the tests use comes from
    // it.
    std::unique_ptr<PracticeSimProcess> m_sim;
    // Handed to fillPracticeRegistry together with the simulator.
    std::shared_ptr<RecordingLogRepository> m_log = std::make_shared<RecordingLogRepository>();
    // Every page the tests open is pushed here, and its window state is where full screen shows.
    std::unique_ptr<Navigator> m_navigator;

    // Providers read through this scope are shared across tests, so whatever a test sets stays
    // until it is set back.
    StateScope &scope() const { return *sl().get<StateScope>(); }
    QString user() const { return PracticeSimProcess::sampleUserId; }

    // The sample patients, each with its pictures, those with the most pictures first.
    QList<PatientEntity> patientsByPictureCount()
    {
        // Waits for the patient list before reading it, so an empty result means the sample has no
        // patients, not that loading has not finished.
        const auto patients = scope().read(patientListNotifierProvider());
        DemoScreen::waitFor([&] { return patients->state().hasData(); });
        QList<PatientEntity> sorted = patients->state().valueOr({});
        // Counts are taken before sorting so that mediasOf, which waits for each list to load,
        // runs once per patient and not once per comparison.
        QHash<QString, qsizetype> counts;
        for (const PatientEntity &patient : std::as_const(sorted))
            counts.insert(patient.id(), mediasOf(patient).size());
        // Stable and descending: counts 3, 5, 5 come out as 5, 5, 3, and the two fives keep their
        // list order. Tests that remove what they add keep these ranks the same from one test to
        // the next.
        std::stable_sort(sorted.begin(), sorted.end(), [&](const PatientEntity &a, const PatientEntity &b) {
            return counts.value(a.id()) > counts.value(b.id());
        });
        return sorted;
    }

    QList<MediaEntity> mediasOf(const PatientEntity &patient)
    {
        // The list is keyed by patient id, so this reads the same notifier that the patient page
        // and the slideshow observe.
        const auto list = scope().read(mediaListNotifierProvider(), patient.id());
        DemoScreen::waitFor([&] { return list->state().hasData(); });
        return list->state().valueOr({});
    }

    // After the page's own reload of the pictures, which it starts once shown.
    MediaListSection *openPatientPage(const PatientEntity &patient)
    {
        const auto list = scope().read(mediaListNotifierProvider(), patient.id());
        // Latches once any change shows loading. Without it, the wait could pass on the data that
        // mediasOf loaded earlier, before the page has started its own reload.
        bool reloading = false;
        // Connected before the push so that the loading state from the page's first reload cannot
        // be missed.
        const QMetaObject::Connection watch = QObject::connect(
            list.get(), &StateHolder::changed, [&] { reloading = reloading || list->state().isLoading(); });
        auto *page = new PatientDetailPage(patient);
        m_navigator->push(page);
        auto *section = page->findChild<MediaListSection *>();
        DemoScreen::waitFor([&] {
            return reloading && list->state().hasData() &&
                   section->currentViewName() == "MediaListSectionData"_L1 && section->grid()->isVisible();
        });
        // The lambda captures locals by reference, so it has to be disconnected before they go out
        // of scope.
        QObject::disconnect(watch);
        return section;
    }

    // A click on the picture's tile, as the user opens the slideshow.
    SlideshowPage *clickPicture(MediaListSection *section, const MediaEntity &media)
    {
        const QRect tile = section->grid()->tileRect(media.id());
        // An empty rect means the grid has no tile for this media, and the caller's QVERIFY then
        // reports the null page.
        if (tile.isEmpty())
            return nullptr;
        // The click goes to the viewport at the tile's centre, the way a user's click would, so
        // the grid's own hit testing picks the media.
        QTest::mouseClick(section->grid()->viewport(), Qt::LeftButton, {}, tile.center());
        // Null when the click did not push a slideshow.
        auto *slideshow = qobject_cast<SlideshowPage *>(m_navigator->currentPage());
        if (slideshow)
            DemoScreen::waitFor([&] { return slideshow->section()->data() != nullptr; });
        return slideshow;
    }

    static SlideshowSectionData *data(SlideshowPage *slideshow) { return slideshow->section()->data(); }

    // Set as soon as a key or click is handled, while the page view may still be moving there;
    // isShowing covers the move.
    int currentIndex() const { return scope().read(slideshowCurrentIndexStateProvider())->value(); }

    // The page shows `index` and is done moving there.
    static bool isShowing(SlideshowPage *slideshow, int index)
    {
        const SlideshowPageView *pages = data(slideshow)->pageView();
        return pages->currentPage() == index && !pages->isMoving();
    }

    // Same address the picture loader uses as its cache key, used to check the neighbours it has
    // preloaded.
    QString previewUrl(const PatientEntity &patient, const MediaEntity &media) const
    {
        return sl().get<GetMediaUrlUseCase>()->getPreviewUrl(media, patient.id(), user());
    }

    // What the editing page does on saving: the edited picture replaces the media's, then the
    // stored renditions are forgotten, before the screens have had their turn.
    QCoro::Task<> retouch(QByteArray bytes, MediaEntity media, PatientEntity patient)
    {
        const QString userId = user();
        co_await sl().get<MediaApplicationService>()->uploadEditedMedia(bytes, media, patient, scope(),
                                                                        userId);
        const auto urls = sl().get<GetMediaUrlUseCase>();
        const auto pictures = sl().get<LoadMediaImageBytesUseCase>();
        // Both renditions keep their addresses after the upload, so without these evictions the
        // old decoded picture would still be served for them.
        pictures->evict(urls->getPreviewUrl(media, patient.id(), userId));
        pictures->evict(urls->getThumbnailUrl(media, patient.id(), userId));
    }

    // Pops pages down to the first one, one fade after the other.
    void backToFirstPage()
    {
        // Depth 1 leaves the navigator's root page in place.
        while (m_navigator->depth() > 1) {
            m_navigator->pop();
            QTest::qWait(250);
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Set before any widget is built, so the texts the pages format follow this locale.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        m_sim = std::make_unique<PracticeSimProcess>(PracticeSimProcess::Seed::sample, u"127.0.64"_s);
        // On failure, the simulator's error text appears in the test log.
        QVERIFY2(m_sim->isRunning(), qPrintable(m_sim->errorText()));
        QVERIFY(fillPracticeRegistry(*m_sim, m_log));
        m_navigator = newRootNavigator(new QWidget);
        // Key clicks reach the focused widget only in an active window, hence the wait.
        m_navigator->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_navigator.get()));
    }
    void cleanupTestCase()
    {
        // The navigator goes before the root is cleared and the locator is reset, so its pages are
        // destroyed while the services they use still exist.
        m_navigator.reset();
        Navigator::setRoot(nullptr);
        sl().reset();
    }
    void cleanup()
    {
        backToFirstPage();
        // The flag deliberately outlives the slideshow, so without this reset the next test's
        // slideshow would open in full screen.
        scope().read(slideshowIsFullscreenStateProvider())->set(false);
    }

    // Two camera pictures on their way and the second picture clicked: the slideshow starts on
    // item 3; Left leads to the camera pictures, whose bar offers only the full-screen switch.
    void opensAtTheClickedPictureAndMovesWithinTheEnds()
    {
        // The patient with the most pictures, which needs at least four so that indexes 0 to 2 and
        // a media at last - 1 all exist.
        const PatientEntity patient = patientsByPictureCount().first();
        const QList<MediaEntity> medias = mediasOf(patient);
        QVERIFY(medias.size() >= 4);
        MediaListSection *section = openPatientPage(patient);
        const auto pending = scope().read(gatewayPendingMediaProvider(), patient.id());
        // The two camera pictures take items 0 and 1, so media i becomes item i + 2.
        pending->set({{u"/dcim/a.jpg"_s, today()}, {u"/dcim/b.jpg"_s, today()}});
        // Waiting for today's group to come first means the grid has been relaid out, so the tile
        // rect used for the click is current.
        QTRY_VERIFY(section->grid()->indexOfDay(QDate::currentDate()) == 0);

        SlideshowPage *slideshow = clickPicture(section, medias.at(1));
        QVERIFY(slideshow);
        // 2 camera pictures + media index 1 = item 3.
        QCOMPARE(currentIndex(), 3);
        SlideshowSectionData *shown = data(slideshow);
        QVERIFY(isShowing(slideshow, 3));
        QCOMPARE(shown->itemCount(), medias.size() + 2);
        // The slideshow has the keyboard.
        QVERIFY(slideshow->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == slideshow);
        QCOMPARE(slideshow->appBar()->currentMedia(), medias.at(1));
        // The preloading below starts only once the shown picture is ready.
        QVERIFY(DemoScreen::waitFor([&] { return shown->pageView()->pageState() == PageState::ready; }));
        // The next picture waits decoded at the page's size, and shows at once.
        const auto loader = sl().get<PictureLoader>();
        // The neighbours are looked up at the page's preview box size, so the check passes only if
        // they were decoded at that size.
        const QSize box = shown->pageView()->previewBox();
        // The neighbours on both sides, once the shown one has come.
        QVERIFY(DemoScreen::waitFor([&] {
            // Item 4 is media 2 and item 2 is media 0, so these are the neighbours on both sides
            // of item 3.
            return loader->cached(previewUrl(patient, medias.at(2)), box).has_value() &&
                   loader->cached(previewUrl(patient, medias.at(0)), box).has_value();
        }));
        DemoScreen::screenshot(slideshow, u"slideshow_opened"_s);
        QTest::keyClick(slideshow, Qt::Key_Right);
        QCOMPARE(currentIndex(), 4);
        // Checked at once, with no wait, because the preloaded neighbour must not pass through a
        // loading state.
        QCOMPARE(shown->pageView()->pageState(), PageState::ready);
        QTRY_VERIFY(isShowing(slideshow, 4));

        // Left, left: the first picture, then a camera picture.
        QTest::keyClick(slideshow, Qt::Key_Left);
        QTest::keyClick(slideshow, Qt::Key_Left);
        QTest::keyClick(slideshow, Qt::Key_Left);
        // Three steps: 4 to 3, 3 to 2 (the first media), then 2 to 1, which is the second camera
        // picture.
        QCOMPARE(currentIndex(), 1);
        QTRY_VERIFY(isShowing(slideshow, 1));
        // A camera picture has no preview to load, so its page stays pending.
        QCOMPARE(shown->pageView()->pageState(), PageState::pending);
        for (const QString &action : {SlideshowAppBar::retouchText, SlideshowAppBar::copyText,
                                      SlideshowAppBar::downloadText, SlideshowAppBar::deleteText})
            QVERIFY(slideshow->appBar()->button(action)->isHidden());
        QVERIFY(!slideshow->appBar()->button(SlideshowAppBar::fullscreenText)->isHidden());
        QCOMPARE(slideshow->appBar()->currentMedia(), std::nullopt);
        DemoScreen::screenshot(slideshow, u"slideshow_pending_item"_s);

        // The ends hold.
        QTest::keyClick(slideshow, Qt::Key_Left);
        QTest::keyClick(slideshow, Qt::Key_Left);
        // Two Lefts from item 1 only reach item 0; the index does not go below it.
        QCOMPARE(currentIndex(), 0);
        QVERIFY(!shown->previousArrow()->isEnabled());
        const int last = shown->itemCount() - 1;
        SlideshowThumbnailFrame *lastThumbnail = shown->strip()->thumbnailAt(last);
        QVERIFY(lastThumbnail);
        // A thumbnail click jumps straight to any item, here the far end.
        QTest::mouseClick(lastThumbnail, Qt::LeftButton);
        QCOMPARE(currentIndex(), last);
        QTRY_VERIFY(shown->strip()->thumbnailAt(last)->isCurrent());
        QVERIFY(!shown->nextArrow()->isEnabled());
        QTest::keyClick(slideshow, Qt::Key_Right);
        // At the last item, Right leaves the index where it is.
        QCOMPARE(currentIndex(), last);
        shown->previousArrow()->click();
        QCOMPARE(currentIndex(), last - 1);
        QVERIFY(shown->nextArrow()->isEnabled());
        QTRY_VERIFY(isShowing(slideshow, last - 1));

        // Zoom, by the keys and the wheel; another picture is fitted again.
        QVERIFY(DemoScreen::waitFor([&] { return shown->pageView()->pageState() == PageState::ready; }));
        QTest::keyClick(slideshow, Qt::Key_Plus);
        QVERIFY(shown->pageView()->zoom().isZoomed());
        // A double click toggles the zoom, whichever way it was set, first off and then on again.
        QTest::mouseDClick(shown->pageView(), Qt::LeftButton);
        QVERIFY(!shown->pageView()->zoom().isZoomed());
        QTest::mouseDClick(shown->pageView(), Qt::LeftButton);
        QVERIFY(shown->pageView()->zoom().isZoomed());
        DemoScreen::screenshot(slideshow, u"slideshow_zoomed"_s);
        QTest::keyClick(slideshow, Qt::Key_Left);
        // Moving to another item drops the zoom.
        QVERIFY(!shown->pageView()->zoom().isZoomed());
        // Cleared so that this patient's camera pictures do not carry over into later tests.
        pending->set({});
    }

    // A camera picture that appears leads to it; a new media leads to it when a media is shown,
    // not while a camera picture is.
    void newItemsAreShown()
    {
        // A different patient from the previous test, so none of that test's state is involved.
        const PatientEntity patient = patientsByPictureCount().at(1);
        const QList<MediaEntity> medias = mediasOf(patient);
        MediaListSection *section = openPatientPage(patient);
        const auto pending = scope().read(gatewayPendingMediaProvider(), patient.id());
        pending->set({{u"/dcim/a.jpg"_s, today()}, {u"/dcim/b.jpg"_s, today()}});
        QTRY_VERIFY(section->grid()->indexOfDay(QDate::currentDate()) == 0);
        SlideshowPage *slideshow = clickPicture(section, medias.last());
        QVERIFY(slideshow);
        // The last media sits after the two camera pictures: item medias.size() - 1 + 2.
        QCOMPARE(currentIndex(), int(medias.size()) + 1);

        // Growing from two to three camera pictures moves the slideshow to item 0.
        pending->set({{u"/dcim/a.jpg"_s, today()}, {u"/dcim/b.jpg"_s, today()}, {u"/dcim/c.jpg"_s, today()}});
        QTRY_COMPARE(currentIndex(), 0);
        QTRY_VERIFY(isShowing(slideshow, 0));

        // On a camera picture: a new media changes nothing.
        const auto list = scope().read(mediaListNotifierProvider(), patient.id());
        const MediaEntity first(u"IMG_NOUVELLE_1.jpg"_s, today(), u"image/jpeg"_s, 100);
        list->addMedia(first);
        // A fixed wait, because QTRY can only wait for something to happen, not show that nothing
        // does.
        QTest::qWait(50);
        QCOMPARE(currentIndex(), 0);

        // On a media: the new one is shown.
        QTest::keyClick(slideshow, Qt::Key_Right);
        QTest::keyClick(slideshow, Qt::Key_Right);
        QTest::keyClick(slideshow, Qt::Key_Right);
        QTest::keyClick(slideshow, Qt::Key_Right);
        // With three camera pictures and one added media, four Rights from item 0 land on a media.
        QCOMPARE(currentIndex(), 4);
        const MediaEntity second(u"IMG_NOUVELLE_2.jpg"_s, today().addSecs(1), u"image/jpeg"_s, 100);
        list->addMedia(second);
        // Item 3 is the first media place after the three camera pictures, and the newer media
        // lands there.
        QTRY_COMPARE(currentIndex(), 3);
        QTRY_VERIFY(isShowing(slideshow, 3));
        QCOMPARE(slideshow->appBar()->currentMedia(), second);
        // Removed again so this patient's picture count, and with it the ranking in
        // patientsByPictureCount, is the same for later tests.
        list->removeMedia(first);
        list->removeMedia(second);
        pending->set({});
    }

    void fullScreenIsKeptForTheNextSlideshow()
    {
        const QList<PatientEntity> patients = patientsByPictureCount();
        SlideshowPage *slideshow =
            clickPicture(openPatientPage(patients.at(2)), mediasOf(patients.at(2)).first());
        QVERIFY(slideshow);
        // The app bar's switch, then Escape, F11, and finally the overlay button are each checked
        // in turn below.
        slideshow->appBar()->button(SlideshowAppBar::fullscreenText)->click();
        QVERIFY(scope().read(slideshowIsFullscreenStateProvider())->value());
        QVERIFY(slideshow->appBar()->isHidden());
        QVERIFY(data(slideshow)->strip()->isHidden());
        QVERIFY(!data(slideshow)->leaveFullscreenButton()->isHidden());
        // Window state changes asynchronously, so it is polled, while the provider flag and
        // visibility change at once.
        QTRY_VERIFY(m_navigator->windowState() & Qt::WindowFullScreen);
        DemoScreen::screenshot(slideshow, u"slideshow_fullscreen"_s);
        // Escape leaves full screen first, then the slideshow.
        QTest::keyClick(slideshow, Qt::Key_Escape);
        QVERIFY(!scope().read(slideshowIsFullscreenStateProvider())->value());
        QVERIFY(!slideshow->appBar()->isHidden());
        QTRY_VERIFY(!(m_navigator->windowState() & Qt::WindowFullScreen));
        QTest::keyClick(slideshow, Qt::Key_F11);
        QVERIFY(scope().read(slideshowIsFullscreenStateProvider())->value());
        // Leaving the slideshow restores the window while the flag stays set, which is what the
        // next slideshow opens with.
        backToFirstPage();
        QVERIFY(scope().read(slideshowIsFullscreenStateProvider())->value());
        QTRY_VERIFY(!(m_navigator->windowState() & Qt::WindowFullScreen));

        // Another patient's slideshow opens in full screen.
        slideshow = clickPicture(openPatientPage(patients.at(3)), mediasOf(patients.at(3)).first());
        QVERIFY(slideshow);
        QTRY_VERIFY(m_navigator->windowState() & Qt::WindowFullScreen);
        QVERIFY(slideshow->appBar()->isHidden());
        // The overlay's leave button is the only way out of full screen while the app bar is
        // hidden.
        data(slideshow)->leaveFullscreenButton()->click();
        QVERIFY(!scope().read(slideshowIsFullscreenStateProvider())->value());
        QTRY_VERIFY(!(m_navigator->windowState() & Qt::WindowFullScreen));
        // Outside full screen, Escape closes the slideshow and returns to the patient page.
        QTest::keyClick(slideshow, Qt::Key_Escape);
        QTRY_VERIFY(qobject_cast<PatientDetailPage *>(m_navigator->currentPage()));
    }

    void titleNamesThePictureWithTheAdditionalDetails()
    {
        const PatientEntity patient = patientsByPictureCount().at(4);
        const QList<MediaEntity> medias = mediasOf(patient);
        MediaListSection *section = openPatientPage(patient);
        SlideshowPage *slideshow = clickPicture(section, medias.first());
        QVERIFY(slideshow);
        // Without the setting, the title is the patient's name alone.
        QCOMPARE(slideshow->appBar()->titleText(), patient.fullName());
        const auto settings = sl().get<UserSettingsNotifier>();
        // The title follows the settings notifier at once, without reopening the page.
        settings->update({.showAdditionalInfos = true});
        QCOMPARE(slideshow->appBar()->titleText(), patient.fullName() + " - " + medias.first().name());
        DemoScreen::screenshot(slideshow, u"slideshow_title_details"_s);
        // A camera picture has no name to show.
        const auto pending = scope().read(gatewayPendingMediaProvider(), patient.id());
        pending->set({{u"/dcim/a.jpg"_s, today()}});
        // The new camera picture comes first, so the slideshow moves to item 0.
        QTRY_COMPARE(currentIndex(), 0);
        QCOMPARE(slideshow->appBar()->titleText(), patient.fullName());
        // Both the setting and the pending pictures are put back for later tests.
        settings->update({.showAdditionalInfos = false});
        pending->set({});
    }

    void previewThatFailsCanBeTriedAgain()
    {
        const PatientEntity patient = patientsByPictureCount().at(5);
        const MediaEntity media = mediasOf(patient).first();
        // The prefix covers only this one media's preview route, so the rest of the page loads as
        // usual.
        const QString route =
            u"/api/users/%1/patients/%2/medias/%3/preview"_s.arg(user(), patient.id(), media.id());
        // GET requests on that route answer 500 until /sim/reset below clears the rule, so the
        // page reaches the failed state.
        QVERIFY(m_sim->control(
            u"/sim/fail"_s,
            {{u"method"_s, u"GET"_s}, {u"pathPrefix"_s, route}, {u"status"_s, 500}, {u"times"_s, -1}}));
        SlideshowPage *slideshow = clickPicture(openPatientPage(patient), media);
        QVERIFY(slideshow);
        SlideshowPageView *pages = data(slideshow)->pageView();
        QVERIFY(DemoScreen::waitFor([&] { return pages->pageState() == PageState::failed; }));
        QVERIFY(pages->retryButton()->isVisible());
        // Found by object name, so renaming the label breaks this lookup.
        const auto *text = pages->findChild<QLabel *>(u"failureText"_s);
        QVERIFY(text && text->isVisible());
        QCOMPARE(text->text(), SlideshowPageView::failureText);
        DemoScreen::screenshot(slideshow, u"slideshow_preview_failed"_s);

        // The rule is cleared before the retry, so the retry's request reaches the real preview.
        QVERIFY(m_sim->control(u"/sim/reset"_s, {}));
        pages->retryButton()->click();
        QVERIFY(DemoScreen::waitFor([&] { return pages->pageState() == PageState::ready; }));
        QVERIFY(!pages->retryButton()->isVisible());
    }

    // A picture retouched while it is shown keeps its id and addresses: the page shows the new
    // picture, not the one it had decoded.
    void aRetouchedPictureIsShownAnew()
    {
        // Same patient as the title test; nothing that test changed stays on the simulator.
        const PatientEntity patient = patientsByPictureCount().at(4);
        const MediaEntity media = mediasOf(patient).first();
        SlideshowPage *slideshow = clickPicture(openPatientPage(patient), media);
        QVERIFY(slideshow);
        SlideshowPageView *pages = data(slideshow)->pageView();
        QVERIFY(DemoScreen::waitFor(
            [&] { return pages->pageState() == PageState::ready && !pages->isMoving(); }));
        // Grabs the page view as rendered on screen, so the check sees what is displayed, not what
        // is cached.
        const auto middle = [pages] {
            const QImage shot = pages->grab().toImage();
            return shot.pixelColor(shot.width() / 2, shot.height() / 2);
        };
        // Checked first so the later match can only come from the retouched picture.
        QVERIFY(!nearColour(middle(), Qt::magenta, 40));

        QImage edited(800, 600, QImage::Format_RGB32);
        edited.fill(Qt::magenta);
        // The edited picture goes through JPEG, which is lossy, hence the tolerance of 40 in the
        // colour checks.
        QVERIFY(awaitTask(retouch(jpegOf(edited), media, patient)).succeeded());
        QVERIFY(DemoScreen::waitFor([&] { return nearColour(middle(), Qt::magenta, 40); }));
    }

    // Deleting from the slideshow: the last of several leaves the new last; the only one closes
    // the slideshow.
    void deletingFromTheSlideshow()
    {
        // The patient with the fewest pictures, so the fewest deletions are needed.
        const PatientEntity patient = patientsByPictureCount().last();
        QList<MediaEntity> medias = mediasOf(patient);
        QVERIFY(medias.size() >= 2);
        // Two pictures left on the server.
        for (qsizetype i = 2; i < medias.size(); ++i)
            QVERIFY(m_sim->control(u"/sim/workstation"_s, {{u"userId"_s, user()},
                                                           {u"action"_s, u"deleteMedia"_s},
                                                           {u"patientId"_s, patient.id()},
                                                           {u"mediaId"_s, medias.at(i).id()}}));
        // Trimmed to match what the simulator now holds.
        medias = medias.mid(0, 2);
        SlideshowPage *slideshow = clickPicture(openPatientPage(patient), medias.last());
        QVERIFY(slideshow);
        // No camera pictures, so the second media is item 1.
        QCOMPARE(currentIndex(), 1);

        const auto confirm = [&] {
            slideshow->appBar()->button(SlideshowAppBar::deleteText)->click();
            DeleteMediaDialog *dialog = nullptr;
            // The dialog is assigned inside the predicate; it stays null if it never appears, and
            // then confirm returns false.
            DemoScreen::waitFor(
                [&] { return (dialog = m_navigator->findChild<DeleteMediaDialog *>()) != nullptr; });
            if (dialog)
                dialog->deleteButton()->click();
            return dialog != nullptr;
        };
        QVERIFY(confirm());
        QTRY_COMPARE(mediasOf(patient).size(), 1);
        // Deleting the last of two leaves the slideshow on the new last item, 0.
        QTRY_COMPARE(currentIndex(), 0);
        QTRY_COMPARE(slideshow->appBar()->currentMedia(), medias.first());
        QTRY_VERIFY(isShowing(slideshow, 0));
        DemoScreen::screenshot(slideshow, u"slideshow_after_delete"_s);

        const QPointer<SlideshowPage> closing(slideshow);
        // Waits for the first dialog to close, so findChild cannot return it again in the second
        // confirm.
        QVERIFY(DemoScreen::waitFor([&] { return !m_navigator->findChild<DeleteMediaDialog *>(); }));
        QVERIFY(confirm());
        QTRY_VERIFY(qobject_cast<PatientDetailPage *>(m_navigator->currentPage()));
        // The QPointer becomes null once the closed slideshow page has been destroyed.
        QTRY_VERIFY(!closing);
        QVERIFY(mediasOf(patient).isEmpty());
        // Deleting the only picture closes the slideshow without an error toast.
        QVERIFY(toastTexts(m_navigator.get(), ToastKinds::errors).isEmpty());
    }

    void stripScrollsWhenThePicturesOverflow()
    {
        // With the 88 step that scrollTarget shows below, 14 thumbnails span about 14 × 88 = 1232,
        // which fits in 1240, and 15 span about 1320, which does not.
        QCOMPARE(SlideshowThumbnailStrip::overflows(14, 80, 1240), false);
        QCOMPARE(SlideshowThumbnailStrip::overflows(15, 80, 1240), true);
        // Item 10 in the middle of a 600 wide strip, and the ends clamped.
        QCOMPARE(SlideshowThumbnailStrip::scrollTarget(10, 80, 600, 2000), 10 * 88.0 - (300 - 40));
        // 88 - 260 is negative and is clamped to 0; for item 40, 3520 - 260 is above the maximum
        // of 2000 and is clamped to it.
        QCOMPARE(SlideshowThumbnailStrip::scrollTarget(1, 80, 600, 2000), 0.0);
        QCOMPARE(SlideshowThumbnailStrip::scrollTarget(40, 80, 600, 2000), 2000.0);

        QList<MediaEntity> medias;
        for (int i = 0; i < 40; ++i)
            medias << MediaEntity(u"IMG_%1.jpg"_s.arg(i), today().addSecs(-i), u"image/jpeg"_s, 10);
        SlideshowThumbnailStrip strip(sl().get<PictureLoader>(),
                                      [](const MediaEntity &) { return QString(); });
        strip.resize(600, SlideshowThumbnailStrip::thumbnailSide);
        strip.setItems(medias, 1);
        strip.show();
        QVERIFY(strip.isOverflowing());
        // Only what is on screen is made.
        QVERIFY(strip.thumbnailAt(0) && !strip.thumbnailAt(30));
        QTRY_VERIFY(strip.scrollRightButton()->isVisible());
        QVERIFY(!strip.scrollLeftButton()->isEnabled());
        // A vertical wheel delta of -240.
        QWheelEvent wheel(QPointF(300, 40), strip.mapToGlobal(QPointF(300, 40)), {}, QPoint(0, -240),
                          Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&strip, &wheel);
        // The wheel moves the strip by the delta's size, 240, straight away.
        QCOMPARE(strip.offset(), 240.0);
        QTRY_VERIFY(strip.scrollLeftButton()->isVisible() && strip.scrollLeftButton()->isEnabled());
        strip.scrollRightButton()->click();
        // The right button moves two steps of 88 and animates, hence the polling.
        QTRY_COMPARE(strip.offset(), 240.0 + 2 * 88);
        strip.jumpToIndex(40);
        // A jump sets the offset at once, with no animation.
        QCOMPARE(strip.offset(), strip.maxOffset());
        QVERIFY(strip.thumbnailAt(40));
        QTRY_VERIFY(!strip.scrollRightButton()->isEnabled());
    }
};

VELTARO_TEST_MAIN(TestSlideshowPage)
#include "test_slideshow_page.moc"
