#pragma once

#include "core/image_editor/image_edit_state.h"

#include <QImage>
#include <QWidget>

class ImageColorBar;
class ImageEditCanvas;
class ImageEditorToolButton;
class ImageTextLayerSelection;
class QPlainTextEdit;
class QSpinBox;

// Writes a new text on the picture or changes one: the text shows on the picture as it is typed,
// with its colour, size, alignment and background; it can be dragged, turned and resized there.
// "Appliquer" hands the layers over (one step of the editor's history); an emptied text is
// removed; "Retour" drops the changes.
class ImageTextScreen final : public QWidget
{
    Q_OBJECT
public:
    explicit ImageTextScreen(QWidget *parent = nullptr);

    // On the text at `index` of the state's layers, or on a new one, centred and level on the
    // screen, when `index` is -1.
    void open(const QImage &source, const ImageEditState &state, int index);
    const ImageTextLayer &layer() const { return m_layer; }
    // The layers with the text as it stands.
    QList<ImageLayer> layers() const;

    QPlainTextEdit *field() const { return m_field; }
    QSpinBox *fontSizeBox() const { return m_fontSize; }
    ImageColorBar *colourBar() const { return m_colours; }
    ImageEditCanvas *canvas() const { return m_canvas; }
    ImageTextLayerSelection *selection() const { return m_selection; }

    void goBack();
    void focusFirst();

Q_SIGNALS:
    void applied(const QList<ImageLayer> &layers);
    void discarded();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int editedIndex() const;
    void setLayer(const ImageTextLayer &layer);
    void apply();
    void showAlignment();

    ImageCropRotateState m_cropRotate;
    QList<ImageLayer> m_others;
    int m_index = -1;
    ImageTextLayer m_layer;

    ImageEditCanvas *m_canvas;
    ImageTextLayerSelection *m_selection;
    ImageColorBar *m_colours;
    QPlainTextEdit *m_field;
    QSpinBox *m_fontSize;
    ImageEditorToolButton *m_alignment;
    ImageEditorToolButton *m_background;
};
