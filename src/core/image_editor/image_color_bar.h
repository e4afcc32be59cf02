#pragma once

#include <QColor>
#include <QWidget>

// A vertical strip of colours to pick the ink from: white at the top, the hues, black at the
// bottom. A click or a drag picks the colour under the pointer; the arrow keys move along it.
class ImageColorBar final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int barWidth = 28;

    explicit ImageColorBar(QWidget *parent = nullptr);

    QColor colour() const { return colourAt(m_position); }
    void setColour(const QColor &colour);
    // The colour at a position from 0 (top) to 1 (bottom).
    static QColor colourAt(double position);
    // At the top right of the parent screen, 12 from its edges, as high as the screen less its two
    // bars and an allowance of 36.
    void placeInParent();

Q_SIGNALS:
    void colourChanged(const QColor &colour);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QRectF strip() const;
    void pick(double position);

    double m_position = 0;
};
