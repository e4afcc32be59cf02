/*
 * Checks undo and redo across the editor and its screens. Each Apply on a screen adds one step to
 * the editor's history, and three undos on the main screen return to the untouched state. The
 * drawing screen keeps a history of its own that Back throws away. Moving, turning, editing and
 * removing a text on the main screen through its selection each add one editor step. The helpers
 * draw in fractions of the picture shown and send shortcuts to whichever widget has focus.
 */
#include "core/image_editor/image_crop_overlay.h"
#include "core/image_editor/image_crop_rotate_screen.h"
#include "core/image_editor/image_edit_canvas.h"
#include "core/image_editor/image_editor_main_screen.h"
#include "core/image_editor/image_editor_texts.h"
#include "core/image_editor/image_editor_widget.h"
#include "core/image_editor/image_paint_screen.h"
#include "core/image_editor/image_text_layer_selection.h"
#include "core/image_editor/image_text_screen.h"
#include "support/demo_screen.h"
#include "support/image_editor_fixtures.h"
#include "support/isolated_user_folders.h"
#include "support/picture_fixtures.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QUndoStack>

namespace {

// A stroke across the middle of the drawing screen's picture, from `from` to `to` in fractions
// of the picture shown.
void stroke(ImagePaintScreen *screen, QPointF from, QPointF to)
{
    ImageEditCanvas *canvas = screen->canvas();
    // The picture may not fill the canvas, so fractions are taken of the rectangle where it is
    // drawn: in a rectangle at (50, 20) of size 400 × 300, the point (0.2, 0.3) maps to (130,
    // 110).
    const QRectF picture = canvas->pictureRect();
    const auto at = [&](QPointF point) {
        return QPointF(picture.left() + point.x() * picture.width(),
                       picture.top() + point.y() * picture.height());
    };
    dragOn(canvas, at(from), at(to));
}

void pressKeys(ImageEditorWidget *editor, const QKeySequence &keys, int times)
{
    for (int i = 0; i < times; ++i) {
        // The focus is looked up again for each press; with no widget focused, the keys go to the
        // main screen.
        QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : editor->mainScreen();
        QTest::keySequence(focus, keys);
    }
}

} // namespace

class TestImageEditorHistory : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Draw, crop, write a word: Ctrl+Z three times on the main screen gives the picture back as
    // it was, redoing three times the edited one.
    void undoAndRedoAcrossScreens()
    {
        ImageEditorHarness harness(jpegOf(editorSampleScene(QSize(1200, 900))));
        QVERIFY(harness.waitLoaded());
        ImageEditorWidget *editor = harness.editor();

        QVERIFY(harness.click(ImageEditorTexts::draw));
        stroke(editor->paintScreen(), {0.2, 0.3}, {0.7, 0.6});
        QVERIFY(harness.click(ImageEditorTexts::apply));
        QCOMPARE(editor->history()->count(), 1);

        QVERIFY(harness.click(ImageEditorTexts::cropRotate));
        ImageCropOverlay *crop = editor->cropRotateScreen()->cropOverlay();
        const QRectF frame = crop->cropOnScreen();
        // Drags the top-left handle from 2 pixels inside the corner to a quarter of the frame
        // inwards, so the crop's left edge passes 0.2.
        dragOn(crop, frame.topLeft() + QPointF(2, 2),
               frame.topLeft() + QPointF(frame.width() / 4, frame.height() / 4));
        QVERIFY(editor->cropRotateScreen()->cropRotate().crop.left() > 0.2);
        QVERIFY(harness.click(ImageEditorTexts::apply));
        QCOMPARE(editor->history()->count(), 2);

        QVERIFY(harness.click(ImageEditorTexts::text));
        QTest::keyClicks(editor->textScreen()->field(), QStringLiteral("Incisive"));
        QVERIFY(harness.click(ImageEditorTexts::apply));
        QCOMPARE(editor->history()->count(), 3);
        // Apply returns to the main screen.
        QCOMPARE(editor->currentScreen(), editor->mainScreen());

        const ImageEditState edited = editor->state();
        // The stroke and the text are layers, but the crop is not.
        QCOMPARE(edited.layers.size(), 2);
        QCOMPARE(std::get<ImageTextLayer>(edited.layers.at(1)).text, QStringLiteral("Incisive"));
        QVERIFY(!edited.cropRotate.isIdentity());
        QVERIFY(editor->hasUnsavedChanges());

        // Each undo takes back one whole Apply, not a single stroke within it.
        pressKeys(editor, QKeySequence::Undo, 3);
        QCOMPARE(editor->state(), ImageEditState());
        // Back at the original state, there is nothing left to save.
        QVERIFY(!editor->hasUnsavedChanges());
        QCOMPARE(editor->mainScreen()->canvas()->state(), ImageEditState());

        pressKeys(editor, QKeySequence::Redo, 3);
        QCOMPARE(editor->state(), edited);
        QCOMPARE(editor->mainScreen()->canvas()->state(), edited);
    }

    // The drawing screen has its history: its own undo and redo, dimmed when there is nothing
    // to undo or redo; "Retour" drops what was drawn.
    void drawingScreenHistory()
    {
        ImageEditorHarness harness(jpegOf(editorSampleScene(QSize(800, 600))));
        QVERIFY(harness.waitLoaded());
        ImageEditorWidget *editor = harness.editor();
        ImagePaintScreen *paint = editor->paintScreen();
        QVERIFY(harness.click(ImageEditorTexts::draw));
        QAbstractButton *undo = buttonNamed(paint, ImageEditorTexts::undo);
        QAbstractButton *redo = buttonNamed(paint, ImageEditorTexts::redo);
        // On opening, the drawing screen has nothing to undo or redo.
        QVERIFY(!undo->isEnabled() && !redo->isEnabled());

        QVERIFY(harness.click(ImageEditorTexts::rectangle));
        stroke(paint, {0.1, 0.1}, {0.4, 0.4});
        QVERIFY(harness.click(ImageEditorTexts::arrow));
        stroke(paint, {0.5, 0.5}, {0.9, 0.8});
        QCOMPARE(paint->layers().size(), 2);
        // Layers are kept in the order they were drawn.
        QCOMPARE(std::get<ImagePaintElement>(paint->layers().at(0)).mode, ImagePaintMode::rectangle);
        DemoScreen::screenshot(harness.window(), QStringLiteral("image_editor_paint"));
        QVERIFY(undo->isEnabled());

        undo->click();
        QCOMPARE(paint->layers().size(), 1);
        QVERIFY(redo->isEnabled());
        redo->click();
        QCOMPARE(paint->layers().size(), 2);
        // Redo is dimmed again once the last step has been redone.
        QVERIFY(!redo->isEnabled());

        // The eraser takes what it crosses, in one step.
        QVERIFY(harness.click(ImageEditorTexts::eraser));
        // In these fractions, the arrow from (0.5, 0.5) to (0.9, 0.8) crosses x = 0.7 at y = 0.65,
        // inside the eraser's run from 0.2 to 0.95. The rectangle ends at x = 0.4, so only the
        // arrow goes.
        stroke(paint, {0.7, 0.2}, {0.7, 0.95});
        QCOMPARE(paint->layers().size(), 1);
        // The rectangle, the arrow and the erase make three steps; undoing and then redoing the
        // arrow added none.
        QCOMPARE(paint->history()->count(), 3);
        undo->click();
        QCOMPARE(paint->layers().size(), 2);

        // Back discards the drawing: the editor's state and its history stay empty.
        QVERIFY(harness.click(ImageEditorTexts::back));
        QCOMPARE(editor->currentScreen(), editor->mainScreen());
        QCOMPARE(editor->state(), ImageEditState());
        QCOMPARE(editor->history()->count(), 0);

        // Reopened, it starts from the editor's state with an empty history of its own.
        QVERIFY(harness.click(ImageEditorTexts::draw));
        QCOMPARE(paint->layers().size(), 0);
        QVERIFY(!undo->isEnabled());
    }

    // A text on the main screen is picked, dragged, turned and resized, edited and removed, one
    // step each.
    void textLayerHandles()
    {
        ImageEditorHarness harness(jpegOf(editorSampleScene(QSize(800, 600))));
        QVERIFY(harness.waitLoaded());
        ImageEditorWidget *editor = harness.editor();
        QVERIFY(harness.click(ImageEditorTexts::text));
        QTest::keyClicks(editor->textScreen()->field(), QStringLiteral("Canine"));
        QVERIFY(harness.click(ImageEditorTexts::apply));
        const ImageTextLayer written = std::get<ImageTextLayer>(editor->state().layers.at(0));
        // A new text starts at the default font size and centred.
        QCOMPARE(written.fontSize, ImageTextLayer::initialFontSize);
        QCOMPARE(written.alignment, Qt::AlignHCenter);

        ImageTextLayerSelection *selection = editor->mainScreen()->selection();
        ImageEditCanvas *canvas = editor->mainScreen()->canvas();
        const QPointF centre = canvas->toWidget(written.centre);
        // A drag that starts on the text's centre both selects it and moves it, as one step.
        dragOn(selection, centre, centre + QPointF(100, 50));
        QCOMPARE(selection->selected(), 0);
        QCOMPARE(editor->history()->count(), 2);
        const ImageTextLayer moved = std::get<ImageTextLayer>(editor->state().layers.at(0));
        QVERIFY(moved.centre.x() > written.centre.x() + 0.05 && moved.centre.y() > written.centre.y() + 0.03);

        QAbstractButton *handle = selection->rotateScaleButton();
        QVERIFY(handle->isVisible());
        const QPointF grip = handle->rect().center();
        // Moves the grip further out along the line from the text's centre to the grip, by the
        // same distance again, so its distance from the centre doubles; the scale ends near 2.
        dragOn(handle, grip, grip + (handle->pos() + grip - canvas->toWidget(moved.centre)));
        QCOMPARE(editor->history()->count(), 3);
        const ImageTextLayer turned = std::get<ImageTextLayer>(editor->state().layers.at(0));
        QVERIFY(turned.scale > 1.5);

        selection->editButton()->click();
        QCOMPARE(editor->currentScreen(), editor->textScreen());
        // The edit button opens the text screen, filled with the layer's text.
        QCOMPARE(editor->textScreen()->field()->toPlainText(), QStringLiteral("Canine"));
        QVERIFY(harness.click(ImageEditorTexts::backgroundMode));
        QVERIFY(harness.click(ImageEditorTexts::apply));
        QCOMPARE(std::get<ImageTextLayer>(editor->state().layers.at(0)).background,
                 ImageTextBackground::filled);
        // An edit applied from the text screen is one step, the fourth.
        QCOMPARE(editor->history()->count(), 4);

        // Selects the layer first, so Remove acts on layer 0.
        selection->select(0);
        selection->removeButton()->click();
        QVERIFY(editor->state().layers.isEmpty());
        QCOMPARE(editor->history()->count(), 5);
    }
};

VELTARO_TEST_MAIN(TestImageEditorHistory)
#include "test_image_editor_history.moc"
