#pragma once

#include "core/image_editor/image_edit_state.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class HorizonStraightenerOverlay;
class ImageCropOverlay;
class ImageEditCanvas;
class ImageEditorToolButton;
class QComboBox;
class QUndoStack;
class TiltAnimation;
class TiltRulerSlider;

// Crops, turns, mirrors and tilts a working copy of the crop and rotate state, with a history of
// its own: "Appliquer" hands the copy over (one step of the editor's history), going back drops
// it. Each change is one step here; the tilt ruler and the horizon line tilt the picture live
// and record one step when they end.
class ImageCropRotateScreen final : public QWidget
{
    Q_OBJECT
public:
    explicit ImageCropRotateScreen(QWidget *parent = nullptr);

    // Starts over on `state`: its crop and rotation to edit, its layers to show.
    void open(const QImage &source, const ImageEditState &state);
    const ImageCropRotateState &cropRotate() const { return m_state; }
    // What the picture shows right now, a live tilt included.
    const ImageCropRotateState &shown() const { return m_shown; }
    QUndoStack *history() const { return m_history; }

    bool isRulerShown() const;
    bool isHorizonMode() const;
    TiltRulerSlider *ruler() const { return m_ruler; }
    HorizonStraightenerOverlay *horizon() const { return m_horizon; }
    ImageCropOverlay *cropOverlay() const { return m_cropOverlay; }
    QComboBox *aspectRatioChoice() const { return m_ratio; }
    // The tilt running towards a horizon line; null when none runs.
    TiltAnimation *tiltAnimation() const;

    // Escape: ends the horizon mode when it is on, otherwise goes back.
    void escape();
    void goBack();
    void focusFirst();

Q_SIGNALS:
    void applied(const ImageCropRotateState &state);
    void discarded();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // One step of this screen's history, when it changes anything.
    void change(const ImageCropRotateState &next, const QString &text);
    // Shows a state without recording it.
    void show(const ImageCropRotateState &state);
    void setRulerShown(bool shown);
    void setHorizonMode(bool on);
    void onAngleDrawn(double degrees);
    void stopAnimation();
    void placeRuler();
    QSizeF frameSize() const;

    ImageCropRotateState m_state;
    ImageCropRotateState m_shown;
    QList<ImageLayer> m_layers;
    QUndoStack *m_history;
    ImageEditCanvas *m_canvas;
    ImageCropOverlay *m_cropOverlay;
    HorizonStraightenerOverlay *m_horizon;
    QWidget *m_rulerPanel;
    TiltRulerSlider *m_ruler;
    QComboBox *m_ratio;
    ImageEditorToolButton *m_apply;
    ImageEditorToolButton *m_back;
    ImageEditorToolButton *m_tilt;
    ImageEditorToolButton *m_horizonRule;
    QPointer<TiltAnimation> m_animation;
};
