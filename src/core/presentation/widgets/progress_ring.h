#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

// An indeterminate progress indicator: an arc turning in a circle, only while it is visible.
class ProgressRing final : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressRing(int diameter, QColor color, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    bool isSpinning() const { return m_timer.isActive(); }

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
