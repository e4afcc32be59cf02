#include "core/presentation/helpers/menu_awaiter.h"

#include <QAction>
#include <QCoroFuture>
#include <QFuture>
#include <QMenu>
#include <QPointer>
#include <QPromise>

#include <memory>

namespace {

// Settled by the first of a triggered action, the menu hiding without one, and its destruction.
QFuture<QAction *> choiceOf(QMenu *menu)
{
    auto promise = std::make_shared<QPromise<QAction *>>();
    promise->start();
    const auto settle = [promise](QAction *action) {
        if (promise->future().isFinished())
            return;
        promise->addResult(action);
        promise->finish();
    };
    QObject::connect(menu, &QMenu::triggered, menu, settle);
    // A click hides the menu before it reports the action: a hiding counts as "no choice" only once
    // the click had its turn.
    QObject::connect(
        menu, &QMenu::aboutToHide, menu, [settle] { settle(nullptr); }, Qt::QueuedConnection);
    QObject::connect(menu, &QObject::destroyed, [settle] { settle(nullptr); });
    return promise->future();
}

} // namespace

QCoro::Task<QAction *> MenuAwaiter::choose(QMenu *menu, QPoint globalPosition)
{
    const QPointer<QMenu> held(menu);
    QFuture<QAction *> choice = choiceOf(menu);
    menu->popup(globalPosition);
    QAction *chosen = co_await choice;
    if (!held)
        co_return nullptr;
    held->deleteLater();
    co_return chosen;
}
