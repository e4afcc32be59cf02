#pragma once

#include <QCoroTask>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <variant>

// Runs a coroutine to its end inside the test, within a time limit, and keeps either its value
// or its failure (QCoro::waitFor would hang on a failure).
template <typename T> struct TaskOutcome
{
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    std::optional<Value> value;
    std::exception_ptr failure;
    bool finished = false;
    // Called once the coroutine is over, on its thread: ends the wait at once.
    std::function<void()> wake;

    bool succeeded() const { return finished && !failure; }

    // The failure as its own type, or null when it failed otherwise (or did not fail).
    template <typename E> std::optional<E> failureAs() const
    {
        if (!failure)
            return std::nullopt;
        try {
            std::rethrow_exception(failure);
        } catch (const E &error) {
            return error;
        } catch (...) {
            return std::nullopt;
        }
    }
};

namespace detail {
template <typename T> QCoro::Task<> captureInto(QCoro::Task<T> task, std::shared_ptr<TaskOutcome<T>> outcome)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome->value = std::monostate{};
        } else {
            outcome->value = co_await std::move(task);
        }
    } catch (...) {
        outcome->failure = std::current_exception();
    }
    outcome->finished = true;
    if (outcome->wake)
        outcome->wake();
}
} // namespace detail

template <typename T>
TaskOutcome<T> awaitTask(QCoro::Task<T> task, std::chrono::milliseconds limit = std::chrono::seconds(30))
{
    // Shared with the coroutine: a task still running when the limit is reached may write later.
    const auto outcome = std::make_shared<TaskOutcome<T>>();
    auto runner = detail::captureInto(std::move(task), outcome);
    const QDeadlineTimer deadline(limit);
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (outcome->finished || deadline.hasExpired())
            loop.quit();
    });
    // The tick only watches the limit; the coroutine's end wakes the loop itself.
    tick.start(5);
    outcome->wake = [&loop] { loop.quit(); };
    if (!outcome->finished)
        loop.exec();
    outcome->wake = nullptr;
    return *outcome;
}

// The task's value; its failure is thrown again in the test, and a task that outlives the limit
// fails it too.
template <typename T>
T awaited(QCoro::Task<T> task, std::chrono::milliseconds limit = std::chrono::seconds(30))
{
    auto outcome = awaitTask(std::move(task), limit);
    if (!outcome.succeeded())
        std::rethrow_exception(outcome.failure
                                   ? outcome.failure
                                   : std::make_exception_ptr(std::runtime_error("the call did not finish")));
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome.value);
}
