/*
 * Edits a committed working state, m_state, and separately tracks m_shown, which can carry a live
 * tilt. change pushes an undo command whose callback sets m_state and shows it, while show updates
 * the canvas, crop overlay, ruler and ratio box without recording anything. Live ruler drags and
 * the horizon animation only call show, and their end calls change once. Apply emits m_state and
 * back emits discarded, both after stopping any animation. open must come first: it loads the
 * source, takes the layers for display and clears the history.
 */
#include "core/image_editor/image_crop_rotate_screen.h"

#include "core/image_editor/horizon_straightener_overlay.h"
#include "core/image_editor/image_crop_overlay.h"
#include "core/image_editor/image_edit_canvas.h"
#include "core/image_editor/image_editor_bar.h"
#include "core/image_editor/image_editor_texts.h"
#include "core/image_editor/image_editor_tool_button.h"
#include "core/image_editor/image_editor_tool_strip.h"
#include "core/image_editor/image_history_controls.h"
#include "core/image_editor/image_state_change_command.h"
#include "core/image_editor/tilt_animation.h"
#include "core/image_editor/tilt_ruler_slider.h"
#include "core/presentation/controllers/snackbar_controller.h"
#include "core/presentation/widgets/toast_host.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QUndoStack>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Widest the tool strip and the tilt ruler may be.
constexpr int maximumBarWidth = 500;
// Round the frame, room for the crop handles; under it, room for the ruler when it shows.
constexpr int frameMargin = 28;
// When the ruler shows, this is the canvas's bottom margin as well as the panel's height.
constexpr int rulerPanelHeight = 72;
constexpr double degreesPerRadian = 180 / std::numbers::pi;
// Horizon lines steeper than this many degrees either way are refused.
constexpr double largestHorizonAngle = 45;

} // namespace

ImageCropRotateScreen::ImageCropRotateScreen(QWidget *parent)
    : QWidget(parent)
    , m_history(new QUndoStack(this))
    , m_canvas(new ImageEditCanvas)
    , m_cropOverlay(new ImageCropOverlay(m_canvas))
    , m_horizon(new HorizonStraightenerOverlay(m_canvas))
    , m_rulerPanel(new QWidget(m_canvas))
    , m_ruler(new TiltRulerSlider(0, -45, 45, 1, m_rulerPanel))
    , m_ratio(new QComboBox)
    , m_apply(
          new ImageEditorToolButton(AppIcons::check, ImageEditorTexts::apply, Qt::ToolButtonTextBesideIcon))
    , m_back(
          new ImageEditorToolButton(AppIcons::arrowBack, ImageEditorTexts::back, Qt::ToolButtonTextUnderIcon))
    , m_tilt(new ImageEditorToolButton(AppIcons::rotateRight, ImageEditorTexts::tilt,
                                       Qt::ToolButtonTextUnderIcon))
    , m_horizonRule(new ImageEditorToolButton(AppIcons::straighten, ImageEditorTexts::horizonRule,
                                              Qt::ToolButtonTextUnderIcon))
{
    setObjectName(QStringLiteral("imageCropRotateScreen"));
    // The frame stays whole on this screen, so that the crop can grow back; room is kept round it
    // for the handles.
    m_canvas->setShowsWholeFrame(true);
    m_canvas->setMargins(QMargins(frameMargin, frameMargin, frameMargin, frameMargin));
    // The horizon overlay is sized to the canvas here and again in placeRuler and setHorizonMode.
    m_horizon->setGeometry(m_canvas->rect());
    m_horizon->hide();
    m_rulerPanel->setObjectName(QStringLiteral("imageTiltRulerPanel"));
    m_rulerPanel->setAttribute(Qt::WA_StyledBackground);
    // The panel fades from clear at the top to dark at the bottom, so the ruler stays readable
    // over the picture.
    m_rulerPanel->setStyleSheet(
        QStringLiteral("#imageTiltRulerPanel { background: qlineargradient(x1: 0, y1: 0, "
                       "x2: 0, y2: 1, stop: 0 rgba(0, 0, 0, 0), stop: 1 rgba(0, 0, 0, 220)); }"));
    m_rulerPanel->hide();

    auto *appBar = new ImageEditorBar;
    m_ratio->setAccessibleName(ImageEditorTexts::aspectRatio);
    m_ratio->setToolTip(ImageEditorTexts::aspectRatio);
    for (const ImageAspectRatio ratio : ImageAspectRatios::all())
        m_ratio->addItem(ImageAspectRatios::label(ratio), int(ratio));
    appBar->row()->addWidget(m_ratio);
    appBar->row()->addStretch();
    // Undo and redo act on this screen's own stack, not the editor's.
    ImageHistoryControls::addButtons(m_history, this, appBar->row());
    appBar->row()->addWidget(m_apply);

    auto *bottomBar = new ImageEditorBar;
    auto *strip = new ImageEditorToolStrip(maximumBarWidth);
    auto *rotate = new ImageEditorToolButton(AppIcons::rotateCounterClockwise, ImageEditorTexts::rotate,
                                             Qt::ToolButtonTextUnderIcon);
    auto *flip =
        new ImageEditorToolButton(AppIcons::flip, ImageEditorTexts::flip, Qt::ToolButtonTextUnderIcon);
    auto *flipVertical = new ImageEditorToolButton(AppIcons::swapVert, ImageEditorTexts::flipVertical,
                                                   Qt::ToolButtonTextUnderIcon);
    auto *reset =
        new ImageEditorToolButton(AppIcons::restartAlt, ImageEditorTexts::reset, Qt::ToolButtonTextUnderIcon);
    m_tilt->setCheckable(true);
    m_horizonRule->setCheckable(true);
    for (QAbstractButton *button : std::initializer_list<QAbstractButton *>{
             m_back, rotate, flip, flipVertical, m_tilt, m_horizonRule, reset})
        strip->addButton(button);
    bottomBar->row()->addWidget(strip);

    ImageEditorBar::layOutScreen(this, appBar, m_canvas, bottomBar);

    connect(m_apply, &QToolButton::clicked, this, [this] {
        // Stopping first drops an unfinished horizon tilt, so only m_state is handed over.
        stopAnimation();
        Q_EMIT applied(m_state);
    });
    connect(m_back, &QToolButton::clicked, this, &ImageCropRotateScreen::goBack);

    connect(rotate, &QToolButton::clicked, this,
            [this] { change(m_state.rotatedCounterClockwise(), ImageEditorTexts::rotate); });
    connect(flip, &QToolButton::clicked, this,
            [this] { change(m_state.flippedHorizontally(), ImageEditorTexts::flip); });
    connect(flipVertical, &QToolButton::clicked, this,
            [this] { change(m_state.flippedVertically(), ImageEditorTexts::flipVertical); });
    connect(m_tilt, &QToolButton::clicked, this, [this] {
        // The tilt ruler and horizon mode exclude each other: turning one on turns the other off.
        setHorizonMode(false);
        setRulerShown(!isRulerShown());
    });
    connect(m_horizonRule, &QToolButton::clicked, this, [this] {
        const bool on = !isHorizonMode();
        if (on)
            setRulerShown(false);
        setHorizonMode(on);
    });
    connect(reset, &QToolButton::clicked, this, [this] {
        stopAnimation();
        setRulerShown(false);
        setHorizonMode(false);
        // Going back to the default state is itself a step that can be undone.
        change(ImageCropRotateState(), ImageEditorTexts::reset);
    });
    // activated fires only for user choices, so the setCurrentIndex call in show does not come
    // back here.
    connect(m_ratio, &QComboBox::activated, this, [this](int index) {
        const auto ratio = ImageAspectRatio(m_ratio->itemData(index).toInt());
        change(m_state.withAspectRatio(ratio, frameSize()), ImageEditorTexts::aspectRatio);
    });
    connect(m_cropOverlay, &ImageCropOverlay::cropChanged, this,
            [this](const QRectF &crop) { change(m_state.withCrop(crop), ImageEditorTexts::cropRotate); });
    connect(m_ruler, &TiltRulerSlider::changed, this,
            [this](double degrees) { show(m_state.withTilt(degrees / degreesPerRadian)); });
    connect(m_ruler, &TiltRulerSlider::changeEnded, this, [this](double degrees) {
        change(m_state.withTilt(degrees / degreesPerRadian), ImageEditorTexts::tilt);
    });
    connect(m_horizon, &HorizonStraightenerOverlay::angleDrawn, this, &ImageCropRotateScreen::onAngleDrawn);
    // Keeps the ruler panel and horizon overlay on the canvas as the picture moves.
    connect(m_canvas, &ImageEditCanvas::pictureRectChanged, this, &ImageCropRotateScreen::placeRuler);
}

void ImageCropRotateScreen::open(const QImage &source, const ImageEditState &state)
{
    stopAnimation();
    // Clearing the history stops undo from reaching an earlier session.
    m_history->clear();
    m_layers = state.layers;
    m_state = state.cropRotate;
    m_canvas->setSource(source);
    setRulerShown(false);
    setHorizonMode(false);
    show(m_state);
}

TiltAnimation *ImageCropRotateScreen::tiltAnimation() const
{
    // The QPointer goes null once the animation is deleted.
    return m_animation.data();
}

bool ImageCropRotateScreen::isRulerShown() const
{
    // isHidden reflects the panel's own setting even while the whole screen is hidden.
    return !m_rulerPanel->isHidden();
}

bool ImageCropRotateScreen::isHorizonMode() const
{
    return !m_horizon->isHidden();
}

void ImageCropRotateScreen::escape()
{
    if (isHorizonMode())
        setHorizonMode(false);
    else
        goBack();
}

void ImageCropRotateScreen::goBack()
{
    stopAnimation();
    Q_EMIT discarded();
}

void ImageCropRotateScreen::focusFirst()
{
    m_back->setFocus(Qt::OtherFocusReason);
}

void ImageCropRotateScreen::change(const ImageCropRotateState &next, const QString &text)
{
    // A change to nothing still re-shows m_state, which drops a live preview such as a ruler let
    // go at its old value.
    if (next == m_state) {
        show(m_state);
        return;
    }
    // push runs the command's redo at once, and m_state is only assigned in the callback and in
    // open.
    m_history->push(new ImageStateChangeCommand<ImageCropRotateState>(
        text, m_state, next, [this](const ImageCropRotateState &state) {
            m_state = state;
            show(state);
        }));
}

void ImageCropRotateScreen::show(const ImageCropRotateState &state)
{
    m_shown = state;
    m_canvas->setState({state, m_layers});
    m_cropOverlay->setCrop(state.crop);
    // The shape is worked out from the source size, so it follows the state's quarter turns.
    m_cropOverlay->setShape(state.cropShape(m_canvas->source().size()));
    // The tilt is shown clamped to the ruler's ±45° range.
    m_ruler->setValue(std::clamp(state.tilt * degreesPerRadian, -45.0, 45.0));
    const int ratioIndex = m_ratio->findData(int(state.aspectRatio));
    m_ratio->setCurrentIndex(ratioIndex);
}

void ImageCropRotateScreen::setRulerShown(bool shown)
{
    m_rulerPanel->setVisible(shown);
    m_tilt->setChecked(shown);
    // With the ruler showing, the bottom margin grows to 72 so the frame stays above the panel.
    m_canvas->setMargins(
        QMargins(frameMargin, frameMargin, frameMargin, shown ? rulerPanelHeight : frameMargin));
    if (shown) {
        // The ruler is reset to the committed tilt, not to any live one.
        m_ruler->setValue(std::clamp(m_state.tilt * degreesPerRadian, -45.0, 45.0));
        placeRuler();
        m_rulerPanel->raise();
    }
}

void ImageCropRotateScreen::setHorizonMode(bool on)
{
    m_horizon->setVisible(on);
    m_horizonRule->setChecked(on);
    if (on) {
        m_horizon->setGeometry(m_canvas->rect());
        m_horizon->raise();
        m_horizon->setFocus(Qt::OtherFocusReason);
    }
}

void ImageCropRotateScreen::onAngleDrawn(double degrees)
{
    // A line steeper than 45° ends the mode with an error toast and leaves the tilt unchanged.
    if (degrees != 0 && std::abs(degrees) > largestHorizonAngle) {
        setHorizonMode(false);
        if (ToastHost *host = SnackbarController::hostFor(this))
            host->showErrorToast(ImageEditorTexts::angleTooLarge);
        return;
    }
    stopAnimation();
    // The drawn angle is taken off the current tilt. For example, a tilt of 0 and a line at 5° aim
    // for -5°, which is about -0.0873 radians, within clampedTilt's limits.
    const double target = ImageCropRotateState::clampedTilt(m_state.tilt - degrees / degreesPerRadian);
    m_animation = new TiltAnimation(m_state.tilt, target, this);
    connect(m_animation, &TiltAnimation::stepped, this,
            [this](double tilt) { show(m_state.withTilt(tilt)); });
    connect(m_animation, &TiltAnimation::finished, this, [this](double tilt) {
        if (m_animation)
            m_animation->deleteLater();
        // The finished tilt becomes a single step, and the horizon mode then ends.
        change(m_state.withTilt(tilt), ImageEditorTexts::horizonRule);
        setHorizonMode(false);
    });
    m_animation->start();
}

void ImageCropRotateScreen::stopAnimation()
{
    if (!m_animation)
        return;
    m_animation->stop();
    // Deleting clears m_animation. Showing m_state then drops any tilt the animation had not
    // committed.
    delete m_animation.data();
    show(m_state);
}

QSizeF ImageCropRotateScreen::frameSize() const
{
    // The source size with its sides swapped after an odd number of quarter turns.
    return m_state.frameSize(m_canvas->source().size());
}

void ImageCropRotateScreen::placeRuler()
{
    // The panel spans the canvas's full width along its bottom. The ruler is centred within it, at
    // most 500 wide with at least 16 on each side, and 8 above the panel's foot.
    m_rulerPanel->setGeometry(0, m_canvas->height() - rulerPanelHeight, m_canvas->width(), rulerPanelHeight);
    const int width = std::min(maximumBarWidth, m_canvas->width() - 32);
    m_ruler->setGeometry((m_canvas->width() - width) / 2, rulerPanelHeight - TiltRulerSlider::rulerHeight - 8,
                         width, TiltRulerSlider::rulerHeight);
    m_horizon->setGeometry(m_canvas->rect());
}

void ImageCropRotateScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The ruler and horizon overlay have to follow the new size.
    placeRuler();
}
