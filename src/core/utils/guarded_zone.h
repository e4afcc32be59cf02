#pragma once

#include <QCoroTask>
#include <QString>

#include <exception>
#include <functional>

class StackTrace;

// Where failures that nobody caught end up. A detached coroutine, a Qt event handler or a
// queued call that throws is reported here and the process goes on.
class GuardedZone
{
public:
    // message, error (null when it was not a std::exception) and where it was seen.
    using Reporter =
        std::function<void(const QString &message, const std::exception *error, const StackTrace &stack)>;

    // Until a reporter is installed (the log is not ready yet) failures go to stderr.
    static void setReporter(Reporter reporter);
    static void report(const QString &message, std::exception_ptr failure);

    // Runs a coroutine nobody awaits; whatever escapes it is reported as "Unhandled error".
    static void spawn(QCoro::Task<> task);
};
