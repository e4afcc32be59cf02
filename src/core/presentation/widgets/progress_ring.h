#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

class QPainter;

// An indeterminate progress indicator: an arc turning in a circle, only while it is visible.
class ProgressRing final : public QWidget
{
    Q_OBJECT
public:
    // How often the arc moves; views that paint rings themselves repaint them at this pace.
    static constexpr int frameMilliseconds = 33;

    explicit ProgressRing(int diameter, QColor color, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    bool isSpinning() const { return m_timer.isActive(); }

    // The ring in `circle`, its arc starting `angle` degrees clockwise from twelve o'clock: what
    // the widget draws, for views that paint many rings without a widget for each.
    static void paint(QPainter &painter, const QRectF &circle, const QColor &color, int angle);
    // Where the arc is `elapsed` milliseconds after the ring appeared, at the widget's own speed.
    static int angleAt(qint64 elapsed);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_diameter;
    QColor m_color;
    int m_angle = 0;
    QTimer m_timer;
};
