#pragma once

#include <QWidget>

class ImageEditCanvas;
class ImageEditorToolButton;
class ImageTextLayerSelection;
class ProgressRing;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;

// The editor's first screen: "Retour" and "Sauvegarder" above the picture, the three sub-screens
// below it. While the picture is being decoded a ring turns on black; a picture that cannot be
// decoded leaves a message, and only "Retour".
class ImageEditorMainScreen final : public QWidget
{
    Q_OBJECT
public:
    explicit ImageEditorMainScreen(QWidget *parent = nullptr);

    ImageEditCanvas *canvas() const { return m_canvas; }
    ImageTextLayerSelection *selection() const { return m_selection; }
    QToolButton *backButton() const { return m_back; }
    QPushButton *saveButton() const { return m_save; }

    void showPicture();
    void showFailure(const QString &message);
    bool isShowingPicture() const;
    // Where the keyboard starts when the screen is shown.
    void focusFirst();

Q_SIGNALS:
    void backRequested();
    void saveRequested();
    void cropRotateRequested();
    void paintRequested();
    void textRequested();

private:
    QToolButton *m_back;
    QPushButton *m_save;
    QStackedWidget *m_body;
    ProgressRing *m_ring;
    ImageEditCanvas *m_canvas;
    ImageTextLayerSelection *m_selection;
    QLabel *m_message;
    QList<ImageEditorToolButton *> m_tools;
};
