#pragma once

#include <QLabel>

// The bold title at the top of a dialog. It repeats the window title, which window managers
// show small or not at all.
class DialogTitle final : public QLabel
{
    Q_OBJECT
public:
    explicit DialogTitle(const QString &text, QWidget *parent = nullptr);
};
