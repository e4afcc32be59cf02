#pragma once

#include "core/image_editor/image_edit_state.h"

#include <QColor>
#include <QImage>
#include <QMap>
#include <QSet>
#include <QWidget>

class ImageColorBar;
class ImageEditCanvas;
class ImageEditorToolButton;
class ImageLineWidthSheet;
class QUndoStack;

// Draws on a working copy of the layers, with a history of its own: each figure drawn, and each
// sweep of the eraser, is one step here; "Appliquer" hands the layers over (one step of the
// editor's history), "Retour" drops them. Figures are placed on the source picture, so what is
// drawn on a cropped or turned picture stays where it was drawn.
class ImagePaintScreen final : public QWidget
{
    Q_OBJECT
public:
    static constexpr double initialWidth = 6;
    // The eraser's reach round the pointer, in the widget's pixels.
    static constexpr double eraserRadius = 12;

    explicit ImagePaintScreen(QWidget *parent = nullptr);

    void open(const QImage &source, const ImageEditState &state);
    const QList<ImageLayer> &layers() const { return m_layers; }
    QUndoStack *history() const { return m_history; }
    ImageEditCanvas *canvas() const { return m_canvas; }
    ImageColorBar *colourBar() const { return m_colours; }
    ImageLineWidthSheet *widthSheet() const { return m_widthSheet; }

    ImagePaintMode mode() const { return m_mode; }
    void setMode(ImagePaintMode mode);
    QColor colour() const { return m_colour; }
    double lineWidth() const { return m_width; }
    double opacity() const { return m_opacity; }
    bool fills() const { return m_fill; }

    void goBack();
    void focusFirst();

Q_SIGNALS:
    void applied(const QList<ImageLayer> &layers);
    void discarded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void change(const QList<ImageLayer> &next, const QString &text);
    void show(const QList<ImageLayer> &layers);
    void begin(QPointF point);
    void extend(QPointF point);
    void finish();
    // The figure the current gesture makes, from its points on the widget.
    ImagePaintElement figure() const;
    QSet<int> touchedBy(QPointF point) const;

    ImageCropRotateState m_cropRotate;
    QList<ImageLayer> m_layers;
    QUndoStack *m_history;
    ImageEditCanvas *m_canvas;
    ImageColorBar *m_colours;
    ImageLineWidthSheet *m_widthSheet;
    ImageEditorToolButton *m_back;
    ImageEditorToolButton *m_opacityButton;
    ImageEditorToolButton *m_fillButton;
    QMap<ImagePaintMode, ImageEditorToolButton *> m_modeButtons;

    ImagePaintMode m_mode = ImagePaintMode::freeStyle;
    QColor m_colour = Qt::red;
    double m_width = initialWidth;
    double m_opacity = 1;
    bool m_fill = false;

    bool m_drawing = false;
    QList<QPointF> m_gesture;
    QSet<int> m_erased;
};
