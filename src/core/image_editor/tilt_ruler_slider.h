#pragma once

#include <QWidget>

// The ruler under the crop screen that tilts the picture by a few degrees: a tap or a horizontal
// drag puts the value where the pointer is, the arrow keys move it by one step.
class TiltRulerSlider final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int rulerHeight = 48;

    // `value` is clamped to [minimum, maximum]; `step` is what an arrow key moves it by.
    TiltRulerSlider(double value, double minimum = -45, double maximum = 45, double step = 1,
                    QWidget *parent = nullptr);

    // Moves the ruler without telling anyone: the crop screen sets the tilt it already has.
    void setValue(double degrees);
    double value() const { return m_value; }

    // The value under `x` on a ruler `width` wide: clamp(x / width, 0, 1) × (max − min) + min.
    // The pointer's exact place, not rounded to the step, so that a drag tilts smoothly.
    static double valueAt(double x, double width, double minimum = -45, double maximum = 45);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // While the user moves the ruler: the picture follows without recording history.
    void changed(double degrees);
    // When the user lets go of the pointer or of the arrow key: one history step.
    void changeEnded(double degrees);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    // -1 for the left arrow, 1 for the right one, 0 for any other key.
    static int directionOf(const QKeyEvent &event);
    double clamped(double degrees) const;
    // Whether the value moved: only then is the picture tilted again.
    bool place(double degrees);
    double valueUnder(const QMouseEvent &event) const;
    double xOf(double degrees) const;
    void paintTicks(QPainter &painter) const;
    void paintCurrent(QPainter &painter) const;
    void paintLabel(QPainter &painter) const;

    double m_minimum;
    double m_maximum;
    double m_step;
    double m_value;
    bool m_dragging = false;
    bool m_keyMoved = false; // an arrow key moved the value and has not been let go yet
};
