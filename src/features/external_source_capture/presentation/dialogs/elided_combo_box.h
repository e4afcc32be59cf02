#pragma once

#include <QComboBox>

// A drop-down whose chosen entry stays on one line, cut with an ellipsis when the box is too
// narrow for it (window titles and executable paths can be very long).
class ElidedComboBox final : public QComboBox
{
    Q_OBJECT
public:
    explicit ElidedComboBox(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
