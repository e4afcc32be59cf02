/*
 * Last-resort reporting of uncaught failures. guard wraps a coroutine and sends whatever escapes
 * it to report. report hands the failure to the installed reporter or, before one is installed,
 * writes it with qCritical. setReporter and report share the reporter through one function-local
 * static.
 */
#include "core/utils/guarded_zone.h"

#include "core/utils/app_exception.h"
#include "core/utils/stack_trace.h"

#include <QDebug>

namespace {

GuardedZone::Reporter &installedReporter()
{
    static GuardedZone::Reporter reporter;
    return reporter;
}

// Awaits the task inside a try, so a throw anywhere in it ends up here instead of in a task nobody
// awaits.
QCoro::Task<> guard(QCoro::Task<> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        GuardedZone::report(QStringLiteral("Unhandled error"), std::current_exception());
    }
}

} // namespace

void GuardedZone::setReporter(Reporter reporter)
{
    installedReporter() = std::move(reporter);
}

void GuardedZone::report(const QString &message, std::exception_ptr failure)
{
    const StackTrace stack = StackTrace::current(1);
    try {
        // An exception_ptr cannot be inspected directly; rethrowing it lets the catch clauses tell
        // a std::exception from anything else.
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        // An empty std::function tests false, which is the state before setReporter is called.
        if (installedReporter())
            installedReporter()(message, &error, stack);
        else
            qCritical().noquote() << message << errorText(error);
    } catch (...) {
        if (installedReporter())
            installedReporter()(message, nullptr, stack);
        else
            qCritical().noquote() << message << "(not a std::exception)";
    }
}

void GuardedZone::spawn(QCoro::Task<> task)
{
    // The wrapper catches everything, so dropping its handle loses nothing.
    auto guarded = guard(std::move(task));
    Q_UNUSED(guarded);
}
