/*
 * Drives the whole image editor widget through ImageEditorHarness: it loads a sample JPEG, draws a
 * red line on the drawing screen, saves, and backs out with or without unsaved changes. The
 * harness records the calls made outward ("complete", "close") in calls and the saved bytes in
 * delivered, and the tests compare these. Controls are pressed by their visible text from
 * ImageEditorTexts, and click's boolean result is asserted at each step. The unsaved-changes
 * dialog is found by its object name and waited for, since it appears after the press that asks
 * for it.
 */
#include "core/image_editor/image_edit_canvas.h"
#include "core/image_editor/image_editor_main_screen.h"
#include "core/image_editor/image_editor_texts.h"
#include "core/image_editor/image_editor_widget.h"
#include "core/image_editor/image_paint_screen.h"
#include "support/demo_screen.h"
#include "support/image_editor_fixtures.h"
#include "support/isolated_user_folders.h"
#include "support/picture_fixtures.h"

#include <QBuffer>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QUndoStack>

using namespace Qt::StringLiterals;

namespace {

// Small enough that the output's 2000 × 2000 limit leaves it unscaled, so the saved picture can be
// compared with this size and its own pixel positions.
const QSize pictureSize(1600, 1200);

QImage decoded(const QByteArray &jpeg)
{
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer, "jpeg").read();
}

// A red line across the middle of the picture, drawn on the drawing screen and applied.
bool drawLine(ImageEditorHarness &harness)
{
    // Opens the drawing screen and then picks the line tool; if either press fails the line is
    // never drawn.
    if (!harness.click(ImageEditorTexts::draw) || !harness.click(ImageEditorTexts::line))
        return false;
    ImageEditCanvas *canvas = harness.editor()->paintScreen()->canvas();
    const QRectF picture = canvas->pictureRect();
    // Drags from 20% to 80% of the displayed picture's width along its vertical centre, so the
    // picture's midpoint lies on the line; the save test samples it there.
    dragOn(canvas, QPointF(picture.left() + picture.width() * 0.2, picture.center().y()),
           QPointF(picture.left() + picture.width() * 0.8, picture.center().y()));
    // Applying returns to the main screen with the drawing kept as one layer, as the save test
    // checks.
    return harness.click(ImageEditorTexts::apply);
}

// Polls for up to qWaitFor's default timeout until the named box exists and is visible; on timeout
// it returns whatever was last found, which can be null or hidden.
QMessageBox *unsavedDialog(ImageEditorWidget *editor)
{
    QMessageBox *box = nullptr;
    // The box shows after the press that asked for it, so it is waited for instead of being looked
    // up once.
    QTest::qWaitFor([&] {
        box = editor->findChild<QMessageBox *>(u"imageEditorUnsavedChangesDialog"_s);
        return box && box->isVisible();
    });
    return box;
}

} // namespace

class TestImageEditorWidget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void saveDeliversThePictureThenCloses()
    {
        ImageEditorHarness harness(jpegOf(editorSampleScene(pictureSize)));
        QVERIFY(harness.waitLoaded());
        ImageEditorWidget *editor = harness.editor();
        QVERIFY(editor->workingPicture().size() == pictureSize);
        QVERIFY(drawLine(harness));
        QCOMPARE(editor->currentScreen(), editor->mainScreen());
        QCOMPARE(editor->state().layers.size(), 1);
        DemoScreen::screenshot(harness.window(), u"image_editor_main_with_drawing"_s);

        // Saving raises the veil, so isSaving is true straight after the press.
        QVERIFY(harness.click(ImageEditorTexts::save));
        QVERIFY(editor->isSaving());
        // A second press under the veil does nothing.
        editor->save();
        // Encoding runs off the press; up to 20 s is allowed before the first call arrives.
        QVERIFY(QTest::qWaitFor([&] { return !harness.calls.isEmpty(); }, 20000));
        // One delivery, then the close request, in that order and only once each, despite the
        // second save.
        QCOMPARE(harness.calls, QStringList({u"complete"_s, u"close"_s}));
        const QImage saved = decoded(harness.delivered.first());
        QCOMPARE(saved.size(), pictureSize);
        // The centre pixel lies on the red line, with a loose tolerance for JPEG edges; a pixel a
        // quarter of the way down is off the line and must still match the sample scene within 12.
        QVERIFY(nearColour(saved.pixelColor(pictureSize.width() / 2, pictureSize.height() / 2), Qt::red, 40));
        QVERIFY(nearColour(
            saved.pixelColor(pictureSize.width() / 2, pictureSize.height() / 4),
            editorSampleScene(pictureSize).pixelColor(pictureSize.width() / 2, pictureSize.height() / 4),
            12));

        // The page may keep the editor open: it is as it was, and saves again.
        QVERIFY(!editor->isSaving());
        // After delivery the editor keeps its layer and its unsaved flag, so a second save
        // produces a second complete/close pair: four calls and two deliveries.
        QCOMPARE(editor->state().layers.size(), 1);
        QVERIFY(editor->hasUnsavedChanges());
        QCOMPARE(editor->currentScreen(), editor->mainScreen());
        QVERIFY(harness.click(ImageEditorTexts::save));
        QVERIFY(QTest::qWaitFor([&] { return harness.calls.size() == 4; }, 20000));
        QCOMPARE(harness.delivered.size(), 2);
    }

    void backWithChangesAsks_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("byEscape");
        // "stay" keeps the editor open and reports nothing; "leave" closes whether back was
        // pressed or Escape was typed.
        QTest::newRow("stay") << ImageEditorTexts::unsavedStay << false << false;
        QTest::newRow("leave") << ImageEditorTexts::unsavedLeave << true << false;
        QTest::newRow("leave, asked by Escape") << ImageEditorTexts::unsavedLeave << true << true;
    }
    void backWithChangesAsks()
    {
        QFETCH(QString, answer);
        QFETCH(bool, closes);
        QFETCH(bool, byEscape);
        ImageEditorHarness harness(jpegOf(editorSampleScene(QSize(800, 600))));
        QVERIFY(harness.waitLoaded());
        QVERIFY(drawLine(harness));
        // Escape is sent to the main screen's save button to show that the key asks the same
        // question as the back button.
        if (byEscape)
            QTest::keyClick(harness.editor()->mainScreen()->saveButton(), Qt::Key_Escape);
        else
            QVERIFY(harness.click(ImageEditorTexts::back));
        QMessageBox *box = unsavedDialog(harness.editor());
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), ImageEditorTexts::unsavedTitle);
        QCOMPARE(box->informativeText(), ImageEditorTexts::unsavedText);
        // Nothing is reported outward while the question is open.
        QVERIFY(harness.calls.isEmpty());
        QAbstractButton *button = buttonNamed(box, answer);
        QVERIFY(button);
        button->click();
        QVERIFY(
            QTest::qWaitFor([&] { return harness.calls.size() == (closes ? 1 : 0) && !box->isVisible(); }));
        QTest::qWait(20);
        QCOMPARE(harness.calls, closes ? QStringList{u"close"_s} : QStringList{});
        // Either answer leaves the drawn layer in the state.
        QCOMPARE(harness.editor()->state().layers.size(), 1);
    }

    void backWithoutChangesClosesAtOnce()
    {
        ImageEditorHarness harness(jpegOf(editorSampleScene(QSize(800, 600))));
        QVERIFY(harness.waitLoaded());
        QVERIFY(harness.click(ImageEditorTexts::back));
        QCOMPARE(harness.calls, QStringList{u"close"_s});
        // With nothing to lose, no dialog is created at all.
        QVERIFY(!harness.editor()->findChild<QMessageBox *>());
    }

    void bytesThatAreNoPicture()
    {
        // Undecodable bytes: the named message label shows the cannot-open text, save stays
        // disabled, the draw control cannot be pressed, and back still closes.
        ImageEditorHarness harness("not a picture at all");
        QVERIFY(QTest::qWaitFor(
            [&] { return harness.editor()->findChild<QLabel *>(u"imageEditorMessage"_s)->isVisible(); }));
        QCOMPARE(harness.editor()->findChild<QLabel *>(u"imageEditorMessage"_s)->text(),
                 ImageEditorTexts::cannotOpen);
        QVERIFY(!harness.editor()->mainScreen()->saveButton()->isEnabled());
        QVERIFY(!harness.click(ImageEditorTexts::draw));
        QVERIFY(harness.click(ImageEditorTexts::back));
        QCOMPARE(harness.calls, QStringList{u"close"_s});
    }

    // Every control is named for assistive technologies and reached with Tab.
    void controlsAreNamedAndFocusable()
    {
        ImageEditorHarness harness(jpegOf(editorSampleScene(QSize(800, 600))));
        QVERIFY(harness.waitLoaded());
        // Each of the three tool screens is opened in turn, checked, then left with Escape.
        for (const QString &screen :
             {ImageEditorTexts::cropRotate, ImageEditorTexts::draw, ImageEditorTexts::text}) {
            QVERIFY(harness.click(screen));
            const QList<QWidget *> controls = harness.editor()->currentScreen()->findChildren<QWidget *>();
            for (QWidget *control : controls) {
                // Hidden controls, those that take no focus, and those that pass focus to a proxy
                // are skipped; the proxy is checked itself.
                if (!control->isVisibleTo(harness.editor()) || control->focusPolicy() == Qt::NoFocus ||
                    control->focusProxy())
                    continue;
                // On failure, the message is the class name when the accessible name is missing,
                // and the accessible name when Tab focus is missing.
                QVERIFY2(!control->accessibleName().isEmpty(), control->metaObject()->className());
                QVERIFY2(control->focusPolicy() & Qt::TabFocus, qPrintable(control->accessibleName()));
            }
            // Escape goes to the screen's focused widget and must bring back the main screen
            // before the next screen is tried.
            QTest::keyClick(harness.editor()->currentScreen()->focusWidget(), Qt::Key_Escape);
            QCOMPARE(harness.editor()->currentScreen(), harness.editor()->mainScreen());
        }
    }
};

VELTARO_TEST_MAIN(TestImageEditorWidget)
#include "test_image_editor_widget.moc"
