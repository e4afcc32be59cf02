#pragma once

#include <QString>

class LoadingDialog;
class QWidget;

// The progress dialog around short blocking operations (copying a medium to the clipboard).
class LoadingDialogController
{
public:
    // Opens a modal progress dialog over the context's window and returns at once.
    static void showLoadingDialog(QWidget *context, const QString &text);
    // Closes the most recently opened progress dialog of the context's window, if any.
    static void hideLoadingDialog(QWidget *context);

    // The most recently opened progress dialog still open over the context's window.
    static LoadingDialog *topmostDialog(QWidget *context);
};
