#pragma once

#include <QImage>
#include <QRectF>
#include <QWidget>

#include <optional>

// The capture scaled to fit and centred, on which the user draws the rectangle around the
// patient's name. The rectangle is kept in this view's own coordinates; it may lie over the
// margins beside the picture, which saving clamps away.
//
// Mouse: press and drag. Keyboard: Space or Enter puts a rectangle in the middle, the arrows move
// it, Shift and the arrows resize it (Ctrl for steps of ten pixels).
class CaptureDrawingArea final : public QWidget
{
    Q_OBJECT
public:
    static QColor borderColor() { return QColor(0xFF, 0x00, 0x00); }
    static QColor tintColor() { return QColor(0xFF, 0x00, 0x00, qRound(0.12 * 255)); }

    explicit CaptureDrawingArea(QWidget *parent = nullptr);

    void setCapture(const QImage &capture);
    const QImage &capture() const { return m_capture; }
    const std::optional<QRectF> &rectangle() const { return m_rectangle; }
    void clearRectangle();
    // Where the picture lies in the view.
    QRectF pictureFrame() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void rectangleChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setRectangle(std::optional<QRectF> rectangle);

    QImage m_capture;
    std::optional<QRectF> m_rectangle;
    // Where the button went down; the drawing starts with the first movement, as a plain click
    // draws nothing.
    std::optional<QPointF> m_pressedAt;
};
