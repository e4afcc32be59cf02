#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <coroutine>

// `co_await NextEventLoopPass(context)` lets the window handle what waits (input, paints) and
// resumes on the next pass of the event loop. A posted call rather than a zero timer: with the
// GLib event loop, timers wait behind every ready socket and posted event, so a busy channel
// could hold a zero timer back for a tenth of a second. The coroutine is never resumed if
// `context` is deleted meanwhile, like a signal connected to a dead receiver.
class NextEventLoopPass
{
public:
    explicit NextEventLoopPass(QObject *context)
        : m_context(context)
    {}

    bool await_ready() const noexcept { return m_context.isNull(); }
    void await_suspend(std::coroutine_handle<> handle) const
    {
        QMetaObject::invokeMethod(
            m_context.data(), [handle] { handle.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}

private:
    QPointer<QObject> m_context;
};
