#pragma once

#include "core/image_editor/image_text_layer.h"

#include <QPointF>
#include <QPolygonF>
#include <QWidget>

#include <functional>
#include <optional>

class ImageEditCanvas;
class QToolButton;

// Lets the user pick a text laid on the canvas's picture and change it: dragging the text moves
// it, its handles remove it ("Supprimer"), reopen it for editing ("Modifier") and turn and resize
// it by dragging ("Tourner et redimensionner"). While a gesture runs the canvas shows the text
// where the pointer puts it; the end of the gesture reports the changed text once, which the
// screen records as one history step. It covers the canvas.
class ImageTextLayerSelection final : public QWidget
{
    Q_OBJECT
public:
    explicit ImageTextLayerSelection(ImageEditCanvas *canvas);

    // Which layers may be picked; all the texts when not set.
    void setSelectable(std::function<bool(int index)> selectable);
    int selected() const { return m_selected; }
    void select(int index);
    void clearSelection() { select(-1); }
    // The selected text's box on the widget.
    QPolygonF outline() const;
    // The text under `point`, the topmost first; -1 for none.
    int layerAt(QPointF point) const;

    QToolButton *removeButton() const { return m_remove; }
    QToolButton *editButton() const { return m_edit; }
    QToolButton *rotateScaleButton() const { return m_rotateScale; }

Q_SIGNALS:
    void layerChanged(int index, const ImageTextLayer &layer);
    void removeRequested(int index);
    void editRequested(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum class Gesture
    {
        none,
        move,
        rotateScale,
    };
    std::optional<ImageTextLayer> selectedLayer() const;
    // Shows `layer` in place of the selected one without recording anything.
    void showLive(const ImageTextLayer &layer);
    void finishGesture();
    void placeHandles();
    void rotateScaleTo(QPointF point);
    void selectNext();

    ImageEditCanvas *m_canvas;
    std::function<bool(int)> m_selectable;
    int m_selected = -1;
    QToolButton *m_remove;
    QToolButton *m_edit;
    QToolButton *m_rotateScale;

    Gesture m_gesture = Gesture::none;
    bool m_gestureMoved = false;
    QPointF m_pressPoint;
    QPointF m_startCentre;
    ImageTextLayer m_startLayer;
};
