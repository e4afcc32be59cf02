#pragma once

#include <QFuture>
#include <QPromise>

#include <memory>
#include <utility>

// An outcome that several signals and timers race to decide: the first to settle wins, the
// others are ignored. A coroutine awaits future(); the settlers may outlive it safely, which is
// what a wait on an object that can be deleted meanwhile needs.
template <typename T> class FirstOutcome
{
public:
    FirstOutcome() { m_shared->promise.start(); }

    // A copyable callable that settles the outcome with its argument.
    auto settler() const
    {
        return [shared = m_shared](T value) {
            if (std::exchange(shared->settled, true))
                return;
            shared->promise.addResult(std::move(value));
            shared->promise.finish();
        };
    }

    QFuture<T> future() const { return m_shared->promise.future(); }

private:
    struct Shared
    {
        QPromise<T> promise;
        bool settled = false;
    };
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
};
