/*
 * Captures the call stack with backtrace on glibc and Apple systems, turns each frame into
 * readable text and numbers the frames for printing. On other platforms the trace is empty.
 */
#include "core/utils/stack_trace.h"

#include <QRegularExpression>

#if defined(__GLIBC__) || defined(__APPLE__)
#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>
#endif

namespace {

#if defined(__GLIBC__) || defined(__APPLE__)
// backtrace_symbols gives "binary(mangled+0x1c) [0xaddr]"; keep the function readable.
QString readableFrame(const char *symbol)
{
    // Example: "/usr/lib/libfoo.so(_ZN3Foo3barEv+0x1c) [0x7f10]" gives "Foo::bar()
    // (libfoo.so+0x1c)".
    const QString text = QString::fromLocal8Bit(symbol);
    static const QRegularExpression pattern(QStringLiteral(R"(^(.*)\(([^+)]*)(\+0x[0-9a-fA-F]+)?\)\s*\[(.*)\]$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    // A frame with no symbol name, such as "binary() [0x4005]", is returned as it came.
    if (!match.hasMatch() || match.captured(2).isEmpty())
        return text;
    int status = 0;
    const QByteArray mangled = match.captured(2).toLatin1();
    // __cxa_demangle allocates its result with malloc, so std::free releases it.
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status), &std::free);
    // A name that is not a mangled C++ name, such as "main", makes status nonzero and is kept
    // unchanged.
    const QString function = status == 0 && demangled ? QString::fromLatin1(demangled.get()) : match.captured(2);
    // Only the last path component of the binary is kept.
    const QString binary = match.captured(1).section(QLatin1Char('/'), -1);
    return QStringLiteral("%1 (%2%3)").arg(function, binary, match.captured(3));
}
#endif

} // namespace

StackTrace::StackTrace(QStringList frames)
    : m_frames(std::move(frames))
{
}

StackTrace StackTrace::current(int skipFrames)
{
    QStringList frames;
#if defined(__GLIBC__) || defined(__APPLE__)
    constexpr int maxFrames = 64;
    void *addresses[maxFrames];
    const int count = backtrace(addresses, maxFrames);
    // backtrace_symbols returns one malloc'd block for all strings; when it returns null the loop
    // below adds nothing.
    std::unique_ptr<char *, decltype(&std::free)> symbols(backtrace_symbols(addresses, count), &std::free);
    // Index 0 is current() itself, so skipFrames 2 starts at index 3.
    for (int i = 1 + skipFrames; symbols && i < count; ++i)
        frames.append(readableFrame(symbols.get()[i]));
#else
    Q_UNUSED(skipFrames);
#endif
    return StackTrace(frames);
}

QString StackTrace::toString() const
{
    QStringList lines;
    for (qsizetype i = 0; i < m_frames.size(); ++i)
        lines.append(QStringLiteral("#%1   %2").arg(i).arg(m_frames.at(i)));
    return lines.join(QLatin1Char('\n'));
}
