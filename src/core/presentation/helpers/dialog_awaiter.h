#pragma once

#include <QCoroTask>

class QDialog;

// Opens a window-modal dialog and waits for its answer without a nested event loop, so that a
// coroutine can ask the user and go on where it stopped.
class DialogAwaiter
{
public:
    // The dialog's result (QDialog::Accepted, QDialog::Rejected or a button's code); Rejected when
    // the dialog is destroyed unanswered, for example with the window it belongs to. The dialog
    // stays the caller's to delete.
    static QCoro::Task<int> open(QDialog *dialog);
};
