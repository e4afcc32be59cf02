/*
 * Drives the crop-and-rotate screen through the editor harness, on a 1200 × 800 JPEG of the sample
 * scene. Buttons are clicked by their text. Each test then checks three things: the screen's
 * committed cropRotate, the live shown preview, and the screen's own undo stack. Toggling a mode
 * (the ruler, the horizon tool) records nothing, while each edit, reset and shape choice records
 * one step. Apply hands the screen's final state to the editor as a single step of the editor's
 * history.
 */
#include "core/image_editor/horizon_straightener_overlay.h"
#include "core/image_editor/image_crop_overlay.h"
#include "core/image_editor/image_crop_rotate_screen.h"
#include "core/image_editor/image_editor_texts.h"
#include "core/image_editor/image_editor_widget.h"
#include "core/image_editor/tilt_animation.h"
#include "core/image_editor/tilt_ruler_slider.h"
#include "support/demo_screen.h"
#include "support/image_editor_fixtures.h"
#include "support/isolated_user_folders.h"
#include "support/picture_fixtures.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QUndoStack>

#include <cmath>
#include <numbers>

namespace {

constexpr double radiansPerDegree = std::numbers::pi / 180;

// Opens the editor on a 3:2 picture; lockedShapeHolds relies on that 1200 × 800 frame.
struct CropScreen
{
    CropScreen()
        : harness(jpegOf(editorSampleScene(QSize(1200, 800))))
    {}

    // Fails if the picture never loads or if the crop-and-rotate button cannot be clicked.
    bool open() { return harness.waitLoaded() && harness.click(ImageEditorTexts::cropRotate); }
    ImageCropRotateScreen *screen() const { return harness.editor()->cropRotateScreen(); }
    // A line drawn on the horizon overlay through its centre, `degrees` below the horizontal
    // towards the right.
    void drawHorizon(double degrees) const
    {
        HorizonStraightenerOverlay *horizon = screen()->horizon();
        const QPointF centre = QRectF(horizon->rect()).center();
        const QPointF half(150 * std::cos(degrees * radiansPerDegree),
                           150 * std::sin(degrees * radiansPerDegree));
        dragOn(horizon, centre - half, centre + half);
    }

    ImageEditorHarness harness;
};

} // namespace

class TestImageCropRotateScreen : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Makes four recorded changes, with the ruler and then horizon mode turned on, then checks
    // that reset clears all of them in one undoable step.
    void resetRemovesEveryChange()
    {
        CropScreen crop;
        QVERIFY(crop.open());
        ImageCropRotateScreen *screen = crop.screen();
        QVERIFY(crop.harness.click(ImageEditorTexts::rotate));
        QVERIFY(crop.harness.click(ImageEditorTexts::flip));
        QVERIFY(crop.harness.click(ImageEditorTexts::tilt));
        QVERIFY(screen->isRulerShown());
        QVERIFY(buttonNamed(screen, ImageEditorTexts::tilt)->isChecked());
        // A tap three quarters along the ruler: 22.5°.
        TiltRulerSlider *ruler = screen->ruler();
        // The ruler runs from −45° to 45° across its width, so a tap three quarters along sets
        // 22.5°.
        QTest::mouseClick(ruler, Qt::LeftButton, {}, QPoint(ruler->width() * 3 / 4, ruler->height() / 2));
        QVERIFY(std::abs(screen->cropRotate().tilt - 22.5 * radiansPerDegree) < 0.01);
        DemoScreen::screenshot(crop.harness.window(), QStringLiteral("image_editor_crop_rotate"));
        // Gives the crop overlay focus first, so the key is handled as a crop nudge.
        screen->cropOverlay()->setFocus();
        QTest::keyClick(screen->cropOverlay(), Qt::Key_Left, Qt::ShiftModifier);
        // Shift+Left narrows the crop below the full width of 1.
        QVERIFY(screen->cropRotate().crop.width() < 1);
        QVERIFY(crop.harness.click(ImageEditorTexts::horizonRule));
        QVERIFY(screen->isHorizonMode());
        // Horizon mode and the tilt ruler are not shown together.
        QVERIFY(!screen->isRulerShown());
        // Rotate, flip, the ruler tap and the nudge make four steps; switching the ruler or
        // horizon mode on adds none.
        QCOMPARE(screen->history()->count(), 4);
        const ImageCropRotateState changed = screen->cropRotate();

        QVERIFY(crop.harness.click(ImageEditorTexts::reset));
        QCOMPARE(screen->cropRotate(), ImageCropRotateState());
        QVERIFY(!screen->isRulerShown());
        QVERIFY(!screen->isHorizonMode());
        QVERIFY(!buttonNamed(screen, ImageEditorTexts::horizonRule)->isChecked());
        // Reset is a fifth step rather than a clear of the history, so it can be undone.
        QCOMPARE(screen->history()->count(), 5);
        QVERIFY(crop.harness.click(ImageEditorTexts::undo));
        QCOMPARE(screen->cropRotate(), changed);
        QVERIFY(crop.harness.click(ImageEditorTexts::apply));
        QCOMPARE(crop.harness.editor()->state().cropRotate, changed);
        // The editor receives the result as one step, however many steps the screen recorded.
        QCOMPARE(crop.harness.editor()->history()->count(), 1);
    }

    // A ruler drag tilts the picture as it goes, and records one step when it ends.
    void rulerDragIsOneStep()
    {
        CropScreen crop;
        QVERIFY(crop.open());
        ImageCropRotateScreen *screen = crop.screen();
        QVERIFY(crop.harness.click(ImageEditorTexts::tilt));
        TiltRulerSlider *ruler = screen->ruler();
        QList<double> shown;
        // Records the live preview tilt each time the ruler reports a change, before anything is
        // committed.
        connect(ruler, &TiltRulerSlider::changed, this, [&] { shown.append(screen->shown().tilt); });
        // Dragging from the middle to a quarter of the width moves the tilt from 0 towards −22.5°.
        dragOn(ruler, QPointF(ruler->width() / 2.0, 20), QPointF(ruler->width() / 4.0, 20));
        QVERIFY(shown.size() > 2);
        // The preview starts at or below level and keeps falling, so it follows the drag while it
        // goes on.
        QVERIFY(shown.first() <= 0 && shown.last() < shown.first());
        // Only the release is recorded.
        QCOMPARE(screen->history()->count(), 1);
        QVERIFY(std::abs(screen->cropRotate().tilt + 22.5 * radiansPerDegree) < 0.01);
    }

    // A 60° line is refused as a whole: an error toast appears, horizon mode ends, no animation
    // starts, and neither the tilt nor the history changes.
    void steepHorizonIsRefused()
    {
        CropScreen crop;
        QVERIFY(crop.open());
        QVERIFY(crop.harness.click(ImageEditorTexts::horizonRule));
        crop.drawHorizon(60);
        QVERIFY(crop.harness.errorToasts().contains(ImageEditorTexts::angleTooLarge));
        QVERIFY(!crop.screen()->isHorizonMode());
        QVERIFY(!crop.screen()->tiltAnimation());
        QCOMPARE(crop.screen()->cropRotate().tilt, 0.0);
        QCOMPARE(crop.screen()->history()->count(), 0);
    }

    // A line 10° below the horizontal tilts the picture 10° the other way, in 28 eased steps,
    // the last of them one history step.
    void horizonTiltsTheOtherWay()
    {
        CropScreen crop;
        QVERIFY(crop.open());
        ImageCropRotateScreen *screen = crop.screen();
        QVERIFY(crop.harness.click(ImageEditorTexts::horizonRule));
        crop.drawHorizon(10);
        TiltAnimation *animation = screen->tiltAnimation();
        QVERIFY(animation && animation->isRunning());
        QList<double> steps;
        connect(animation, &TiltAnimation::stepped, this, [&] {
            steps.append(screen->shown().tilt);
            // While the animation runs, the history stays empty.
            QCOMPARE(screen->history()->count(), 0);
        });
        const double target = -10 * radiansPerDegree;
        // The commit comes when the animation ends, so the test waits for the history step, for up
        // to five seconds.
        QVERIFY(QTest::qWaitFor([&] { return screen->history()->count() == 1; }, 5000));
        QVERIFY(std::abs(screen->cropRotate().tilt - target) < 1e-3);
        // When it is done, the preview and the committed state agree.
        QVERIFY(std::abs(screen->shown().tilt - screen->cropRotate().tilt) < 1e-12);
        QVERIFY(!screen->isHorizonMode());
        // The slot records one value fewer than TiltAnimation::steps.
        QCOMPARE(steps.size(), TiltAnimation::steps - 1);
        // Read from the end, the values rise, so in order they only fall from level towards −10°.
        QVERIFY(std::is_sorted(steps.crbegin(), steps.crend()));
        // No recorded step reaches the target; only the commit does.
        QVERIFY(steps.first() <= 0 && steps.last() > target);
    }

    // With a shape chosen, the crop keeps it whatever handle is dragged.
    void lockedShapeHolds()
    {
        CropScreen crop;
        QVERIFY(crop.open());
        ImageCropRotateScreen *screen = crop.screen();
        QComboBox *choice = screen->aspectRatioChoice();
        // Emitting activated acts like the user picking the item, which is what the screen reacts
        // to.
        Q_EMIT choice->activated(choice->findText(QStringLiteral("1:1")));
        const QSizeF frame(1200, 800);
        // Turns the crop's fractions into a width-to-height ratio in pixels: on 1200 × 800, a 1:1
        // crop of full height has a width fraction of 0.667, and 0.667 × 1200 / (1 × 800) = 1.
        const auto pixelRatio = [&] {
            const QRectF cut = screen->cropRotate().crop;
            return cut.width() * frame.width() / (cut.height() * frame.height());
        };
        QVERIFY(std::abs(pixelRatio() - 1) < 1e-9);
        ImageCropOverlay *overlay = screen->cropOverlay();
        const QRectF before = overlay->cropOnScreen();
        // Drags the bottom-right handle inwards by 118 × 88, an uneven move, and the crop must
        // still stay square.
        dragOn(overlay, before.bottomRight() - QPointF(2, 2), before.bottomRight() - QPointF(120, 90));
        QVERIFY(overlay->cropOnScreen().width() < before.width() - 50);
        QVERIFY(std::abs(pixelRatio() - 1) < 1e-9);
        // A drag from the middle moves the crop without resizing it, and the ratio must still
        // hold.
        dragOn(overlay, overlay->cropOnScreen().center(),
               overlay->cropOnScreen().center() + QPointF(-30, 10));
        QVERIFY(std::abs(pixelRatio() - 1) < 1e-9);
        // A quarter turn turns 16:9 into 9:16.
        Q_EMIT choice->activated(choice->findText(QStringLiteral("16:9")));
        QVERIFY(crop.harness.click(ImageEditorTexts::rotate));
        QCOMPARE(choice->currentText(), QStringLiteral("9:16"));
        // Choosing 1:1, the corner drag, the move, choosing 16:9 and the turn make five steps, so
        // each shape choice is one step.
        QCOMPARE(screen->history()->count(), 5);
    }
};

VELTARO_TEST_MAIN(TestImageCropRotateScreen)
#include "test_image_crop_rotate_screen.moc"
