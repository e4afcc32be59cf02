/*
 * Turns a dialog's finished signal, or its destruction, into a future and awaits it. This gives a
 * coroutine the dialog's result without a nested event loop.
 */
#include "core/presentation/helpers/dialog_awaiter.h"

#include <QCoroFuture>
#include <QDialog>
#include <QFuture>
#include <QPromise>

#include <memory>

namespace {

// Settled by the first of the dialog's answer and its destruction.
QFuture<int> outcomeOf(QDialog *dialog)
{
    auto promise = std::make_shared<QPromise<int>>();
    promise->start();
    // Only the first signal settles the promise; a later finished or destroyed signal finds the
    // future finished and is ignored.
    const auto settle = [promise](int result) {
        if (promise->future().isFinished())
            return;
        promise->addResult(result);
        promise->finish();
    };
    QObject::connect(dialog, &QDialog::finished, dialog, settle);
    QObject::connect(dialog, &QObject::destroyed, [settle] { settle(QDialog::Rejected); });
    return promise->future();
}

} // namespace

QCoro::Task<int> DialogAwaiter::open(QDialog *dialog)
{
    // The future is wired before open(), so an answer given at once still settles it.
    QFuture<int> outcome = outcomeOf(dialog);
    dialog->open();
    const int result = co_await outcome;
    co_return result;
}
