#pragma once

#include <QRectF>
#include <QWidget>

#include <optional>

class ImageEditCanvas;

// The crop frame over the whole frame of the picture: outside it is darkened; its corner and edge
// handles resize it (keeping the locked shape, if any), a drag inside moves it. The arrow keys
// move it and, with Shift, move its bottom-right corner. The end of each gesture reports the new
// crop once, in fractions of the frame's sides.
class ImageCropOverlay final : public QWidget
{
    Q_OBJECT
public:
    explicit ImageCropOverlay(ImageEditCanvas *canvas);

    void setCrop(const QRectF &crop);
    const QRectF &crop() const { return m_crop; }
    // Width over height in fractions of the frame's sides; none for a free crop.
    void setShape(std::optional<double> widthOverHeight);
    // The crop on the widget.
    QRectF cropOnScreen() const;

Q_SIGNALS:
    void cropChanged(const QRectF &crop);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum Edge
    {
        none = 0,
        left = 1,
        top = 2,
        right = 4,
        bottom = 8,
        inside = 16,
    };
    int grabAt(QPointF point) const;
    // The crop after dragging `grab` by `delta` (fractions of the frame) from `start`.
    QRectF dragged(const QRectF &start, int grab, QPointF delta) const;
    QRectF shaped(double left, double top, double right, double bottom, int grab, const QRectF &start) const;
    void updateCursor(QPointF point);

    ImageEditCanvas *m_canvas;
    QRectF m_crop{0, 0, 1, 1};
    std::optional<double> m_shape;
    int m_grab = none;
    QPointF m_pressPoint;
    QRectF m_startCrop;
};
