#pragma once

#include "core/utils/app_exception.h"
#include "core/utils/guarded_zone.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QPromise>
#include <QTimer>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

// A wait that did not end within its limit.
class TimeLimitExceeded final : public AppException
{
public:
    using AppException::AppException;
};

namespace detail {

template <typename T> struct LimitedOutcome
{
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    std::optional<Value> value;
    std::exception_ptr failure;
    QPromise<void> done;
    bool settled = false;

    void settle()
    {
        if (std::exchange(settled, true))
            return;
        done.finish();
    }
};

template <typename T>
QCoro::Task<> runLimited(QCoro::Task<T> task, std::shared_ptr<LimitedOutcome<T>> outcome)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome->value.emplace();
        } else {
            outcome->value.emplace(co_await std::move(task));
        }
    } catch (...) {
        outcome->failure = std::current_exception();
    }
    outcome->settle();
}

} // namespace detail

// Awaits `task` for at most `limit`; past it, fails with TimeLimitExceeded(`what`). The task goes
// on by itself and its late answer is dropped, so it must own what it uses.
template <typename T>
QCoro::Task<T> withTimeLimit(QCoro::Task<T> task, std::chrono::milliseconds limit, QString what)
{
    auto outcome = std::make_shared<detail::LimitedOutcome<T>>();
    outcome->done.start();
    QFuture<void> done = outcome->done.future();
    GuardedZone::spawn(detail::runLimited(std::move(task), outcome));
    QTimer::singleShot(limit, [outcome] { outcome->settle(); });
    co_await done;
    if (outcome->failure)
        std::rethrow_exception(outcome->failure);
    if (!outcome->value)
        throw TimeLimitExceeded(what);
    if constexpr (!std::is_void_v<T>)
        co_return std::move(*outcome->value);
}
