#pragma once

#include <QLabel>

// A one-line label that cuts its text with an ellipsis when the line is too short; the full text
// stays its text, for the accessibility tools and the tooltip.
class ElidedLineLabel final : public QLabel
{
    Q_OBJECT
public:
    explicit ElidedLineLabel(QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
