#pragma once

#include <QWidget>

class ProgressRing;

// A dark veil with a turning ring over the whole editor while it decodes or saves: it takes
// every click and key, so nothing can be changed or pressed twice meanwhile.
class ImageEditorBusyOverlay final : public QWidget
{
    Q_OBJECT
public:
    explicit ImageEditorBusyOverlay(QWidget *parent);

    // Covers the parent and takes the keyboard; hide() gives the focus back.
    void cover();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    ProgressRing *m_ring;
};
