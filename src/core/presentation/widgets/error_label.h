#pragma once

#include <QLabel>

// A message in the error colour under a form or a question, hidden until there is something to
// say; its text can be selected and copied.
class ErrorLabel final : public QLabel
{
    Q_OBJECT
public:
    explicit ErrorLabel(const QString &text = QString(), QWidget *parent = nullptr);

    // Shows `text` in place of the current message.
    void showMessage(const QString &text);
};
