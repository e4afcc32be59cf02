#pragma once

#include <QPointF>
#include <QWidget>

#include <optional>

// Lies over the picture while the horizon mode is on: the user draws a line along what should be
// level, and the editor tilts the picture by the line's angle the other way. Escape is the
// editor's to handle (it ends the mode), so keys pass through to the parent.
class HorizonStraightenerOverlay final : public QWidget
{
    Q_OBJECT
public:
    explicit HorizonStraightenerOverlay(QWidget *parent = nullptr);

    // The angle of the line from `start` to `end` in screen coordinates (y down), in degrees:
    // positive when it goes down to the right. A line has no direction, so the angle is brought
    // into (−90, 90] by adding or subtracting 180.
    static double angleOf(QPointF start, QPointF end);

Q_SIGNALS:
    void angleDrawn(double degrees);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void paintHint(QPainter &painter) const;
    void paintLine(QPainter &painter) const;

    struct Line
    {
        QPointF start;
        QPointF end;
    };
    std::optional<Line> m_line; // while the user draws
};
