/*
 * Opens progress dialogs parented to the context's window and closes the newest visible one.
 * topmostDialog finds it by scanning that window's direct LoadingDialog children from last to
 * first.
 */
#include "core/presentation/controllers/loading_dialog_controller.h"

#include "core/presentation/widgets/loading_dialog.h"

#include <QWidget>

void LoadingDialogController::showLoadingDialog(QWidget *context, const QString &text)
{
    // With a null context the dialog has no parent, so topmostDialog can never find it to close
    // it.
    auto *dialog = new LoadingDialog(text, context ? context->window() : nullptr);
    // The dialog frees itself once closed, and nothing here keeps a pointer to it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

void LoadingDialogController::hideLoadingDialog(QWidget *context)
{
    if (LoadingDialog *dialog = topmostDialog(context))
        dialog->finish();
}

LoadingDialog *LoadingDialogController::topmostDialog(QWidget *context)
{
    if (!context)
        return nullptr;
    // Children come in creation order: the last open one is the topmost.
    const QList<LoadingDialog *> dialogs =
        context->window()->findChildren<LoadingDialog *>(QString(), Qt::FindDirectChildrenOnly);
    for (auto it = dialogs.crbegin(); it != dialogs.crend(); ++it) {
        if ((*it)->isVisible())
            return *it;
    }
    return nullptr;
}
