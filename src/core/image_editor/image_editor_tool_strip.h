#pragma once

#include <QScrollArea>

class QAbstractButton;
class QHBoxLayout;

// A row of tool buttons, centred and at most `maximumRowWidth` wide (none when 0), that scrolls
// sideways when the window is narrower than its buttons.
class ImageEditorToolStrip final : public QScrollArea
{
    Q_OBJECT
public:
    explicit ImageEditorToolStrip(int maximumRowWidth = 0, QWidget *parent = nullptr);

    void addButton(QAbstractButton *button);

    QSize sizeHint() const override;

private:
    QHBoxLayout *m_row;
};
