/*
 * Runs a dialog's confirming action as a coroutine. runAction marks the dialog busy and disables
 * the given controls, then spawns run. run awaits the action, re-enables the controls, and accepts
 * on success or calls `failed`. While the dialog is busy, reject and closeEvent refuse to close
 * it.
 */
#include "core/presentation/widgets/action_dialog.h"

#include "core/presentation/widgets/busy_button.h"
#include "core/utils/guarded_zone.h"

#include <QCloseEvent>

ActionDialog::ActionDialog(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{}

void ActionDialog::reject()
{
    if (!m_busy)
        QDialog::reject();
}

void ActionDialog::closeEvent(QCloseEvent *event)
{
    if (m_busy)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void ActionDialog::runAction(BusyButton *button, QList<QWidget *> controls, Action action,
                             std::function<void()> failed)
{
    // A second press while an action runs is dropped, so the action never runs twice at once.
    if (m_busy)
        return;
    setBusy(button, controls, true);
    // Guarded pointers, because the dialog or the button may be deleted while the action is
    // suspended.
    GuardedZone::spawn(run(QPointer<ActionDialog>(this), QPointer<BusyButton>(button), std::move(controls),
                           std::move(action), std::move(failed)));
}

void ActionDialog::setBusy(BusyButton *button, const QList<QWidget *> &controls, bool busy)
{
    m_busy = busy;
    for (QWidget *control : controls)
        control->setEnabled(!busy);
    if (button)
        button->setBusy(busy);
}

// Everything it needs is held by this frame: the action's captures live until it ends, and a
// dialog closed meanwhile with its window is not touched again.
QCoro::Task<> ActionDialog::run(QPointer<ActionDialog> self, QPointer<BusyButton> button,
                                QList<QWidget *> controls, Action action, std::function<void()> failed)
{
    bool succeeded = false;
    try {
        co_await action();
        succeeded = true;
    } catch (...) {
    }
    if (!self)
        co_return;
    // Busy is cleared before accept or `failed`, because a `failed` that calls runAction again
    // would otherwise be ignored as busy.
    self->setBusy(button, controls, false);
    if (succeeded)
        self->accept();
    else if (failed)
        failed();
}
