#pragma once

#include <QString>
#include <QStringList>

// The frames of a call stack as text, one frame each, innermost first.
class StackTrace
{
public:
    StackTrace() = default;
    explicit StackTrace(QStringList frames);

    // The stack of the caller; skipFrames leaves out that many of the innermost frames
    // besides this function's own.
    static StackTrace current(int skipFrames = 0);

    const QStringList &frames() const { return m_frames; }
    bool isEmpty() const { return m_frames.isEmpty(); }

    // "#0   frame", one line a frame.
    QString toString() const;

    bool operator==(const StackTrace &) const = default;

private:
    QStringList m_frames;
};
