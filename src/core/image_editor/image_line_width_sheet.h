#pragma once

#include <QFrame>

class QLabel;
class QSlider;

// The small sheet that "Épaisseur de ligne" opens under its button: a slider for the width of
// the lines drawn next, in picture units. It closes on a click outside or Escape.
class ImageLineWidthSheet final : public QFrame
{
    Q_OBJECT
public:
    static constexpr int minimumWidth = 1;
    static constexpr int maximumWidth = 40;

    explicit ImageLineWidthSheet(QWidget *parent);

    void setWidth(double width);
    double width() const;
    QSlider *slider() const { return m_slider; }
    // Opens under `anchor`.
    void popUp(QWidget *anchor);

Q_SIGNALS:
    void widthChanged(double width);

private:
    QSlider *m_slider;
    QLabel *m_value;
};
