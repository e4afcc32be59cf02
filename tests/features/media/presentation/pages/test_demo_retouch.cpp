/*
 * Drives the demo screen through a full retouch. The first patient's detail page is pushed, the
 * second picture's tile is clicked to open the slideshow, and the retouch button opens the editing
 * page. There a filled rectangle is drawn, applied and saved, and the test waits to be back on the
 * same slideshow page. Success is judged by the saved toast and by the slideshow's centre pixel
 * turning near red. m_screen is started once for the class and stopped at the end.
 */
#include "core/image_editor/image_edit_canvas.h"
#include "core/image_editor/image_editor_texts.h"
#include "core/image_editor/image_editor_widget.h"
#include "core/image_editor/image_paint_screen.h"
#include "core/presentation/routes/navigator.h"
#include "core/state/state_scope.h"
#include "features/home/presentation/pages/patient_detail_page.h"
#include "features/media/application/providers/media_list_notifier_provider.h"
#include "features/media/presentation/pages/media_editing_page.h"
#include "features/media/presentation/pages/slideshow_image_edit_page.h"
#include "features/media/presentation/pages/slideshow_page.h"
#include "features/media/presentation/widgets/media_grid_view.h"
#include "features/media/presentation/widgets/media_list_section.h"
#include "features/media/presentation/widgets/slideshow_app_bar.h"
#include "features/media/presentation/widgets/slideshow_page_view.h"
#include "features/media/presentation/widgets/slideshow_section_data.h"
#include "features/media/presentation/widgets/slideshow_section_state.h"
#include "features/patient/application/providers/patient_list_notifier_provider.h"
#include "support/demo_screen.h"
#include "support/image_editor_fixtures.h"
#include "support/isolated_user_folders.h"
#include "support/picture_fixtures.h"

#include <QAbstractButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The demo's pictures are retouched like the server's: from a tile to the slideshow, the editor,
// and back with the edited picture shown everywhere.
class TestDemoRetouch : public QObject
{
    Q_OBJECT
private:
    DemoScreen m_screen;

    // Finds a button by its text under root and clicks it; returns false when it is missing or
    // disabled, so the caller's QVERIFY fails instead of dereferencing null.
    static bool click(QWidget *root, const QString &name)
    {
        QAbstractButton *button = buttonNamed(root, name);
        if (!button || !button->isEnabled())
            return false;
        button->click();
        return true;
    }

    // Renders the widget to an image and reads the pixel at its centre, which is where the test
    // draws.
    static QColor middleOf(QWidget *widget)
    {
        const QImage shot = widget->grab().toImage();
        return shot.pixelColor(shot.width() / 2, shot.height() / 2);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_screen.start()); }
    void cleanupTestCase() { m_screen.stop(); }

    void aDemoPictureIsRetouchedAndShownEdited()
    {
        Navigator *navigator = m_screen.navigator();
        const auto patients = m_screen.scope().read(patientListNotifierProvider());
        // The patient list loads asynchronously; value() is used only after data has arrived.
        QVERIFY(DemoScreen::waitFor([&] { return patients->state().hasData(); }));
        const PatientEntity patient = patients->state().value().first();
        auto *patientPage = new PatientDetailPage(patient);
        navigator->push(patientPage);
        auto *section = patientPage->findChild<MediaListSection *>();
        const auto list = m_screen.scope().read(mediaListNotifierProvider(), patient.id());
        // The tile rectangle is looked up only once the section shows its data view with a visible
        // grid; an empty rectangle fails the next check.
        QVERIFY(DemoScreen::waitFor([&] {
            return section->currentViewName() == "MediaListSectionData"_L1 && section->grid()->isVisible();
        }));
        // Index 1, the second picture, so the later check for page 1 proves the slideshow opens at
        // the tapped picture rather than at the start; the list needs at least two pictures.
        const MediaEntity media = list->state().value().at(1);
        const QRect tile = section->grid()->tileRect(media.id());
        QVERIFY(!tile.isEmpty());
        QTest::mouseClick(section->grid()->viewport(), Qt::LeftButton, {}, tile.center());

        auto *slideshow = qobject_cast<SlideshowPage *>(navigator->currentPage());
        QVERIFY(slideshow);
        QVERIFY(DemoScreen::waitFor([&] {
            // Both the data section and a ready page view are required before the page index is
            // read.
            return slideshow->section()->data() && slideshow->section()->data()->pageView()->pageState() ==
                                                       SlideshowPageView::PageState::ready;
        }));
        SlideshowPageView *pages = slideshow->section()->data()->pageView();
        QCOMPARE(pages->currentPage(), 1);
        DemoScreen::screenshot(slideshow, u"demo_slideshow"_s);

        // Pressing retouch must make a MediaEditingPage the navigator's current page.
        slideshow->appBar()->button(SlideshowAppBar::retouchText)->click();
        auto *editing = qobject_cast<MediaEditingPage *>(navigator->currentPage());
        QVERIFY(editing);
        ImageEditorWidget *editor = nullptr;
        // The editor exists only once the editing page has built its SlideshowImageEditPage, so it
        // is fetched again on every poll until loaded.
        QVERIFY(DemoScreen::waitFor([&] {
            auto *edit = qobject_cast<SlideshowImageEditPage *>(editing->editPage());
            editor = edit ? edit->editor() : nullptr;
            return editor && editor->isLoaded();
        }));
        // A wide red bar over the middle of the picture.
        QVERIFY(click(editor->currentScreen(), ImageEditorTexts::draw));
        QVERIFY(click(editor->currentScreen(), ImageEditorTexts::rectangle));
        // With the fill toggled the rectangle must cover the centre, which the red check at the
        // end relies on.
        QVERIFY(click(editor->currentScreen(), ImageEditorTexts::toggleFill));
        ImageEditCanvas *canvas = editor->paintScreen()->canvas();
        const QRectF picture = canvas->pictureRect();
        // The drag spans half the picture's width and a quarter of its height around the centre;
        // for an 800×600 picture rect that is from (200, 225) to (600, 375) relative to its
        // top-left.
        dragOn(canvas, picture.center() - QPointF(picture.width() / 4, picture.height() / 8),
               picture.center() + QPointF(picture.width() / 4, picture.height() / 8));
        DemoScreen::screenshot(editor, u"demo_editor_drawing"_s);
        // apply commits the drawing before save; after save the test expects to be back on the
        // slideshow.
        QVERIFY(click(editor->currentScreen(), ImageEditorTexts::apply));
        QVERIFY(click(editor->currentScreen(), ImageEditorTexts::save));

        QVERIFY(DemoScreen::waitFor([&] { return navigator->currentPage() == slideshow; }));
        QVERIFY(m_screen.toastTexts().contains(SlideshowImageEditPage::savedText));
        // The page view reloads the edited picture; waiting until it is ready and not moving
        // avoids sampling a frame mid-transition.
        QVERIFY(DemoScreen::waitFor([&] {
            return pages->pageState() == SlideshowPageView::PageState::ready && !pages->isMoving() &&
                   nearColour(middleOf(pages), Qt::red, 60);
        }));
        // After saving, the slideshow still shows the same picture index.
        QCOMPARE(pages->currentPage(), 1);
        DemoScreen::screenshot(slideshow, u"demo_slideshow_after_retouch"_s);
    }
};

VELTARO_TEST_MAIN(TestDemoRetouch)
#include "test_demo_retouch.moc"
