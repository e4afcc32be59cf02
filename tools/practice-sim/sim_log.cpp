/*
 * Writes each log line to standard error behind a "practice-sim:" prefix and the local time with
 * milliseconds. Traffic lines pass through the quiet switch that setSimLogQuiet sets, while
 * problem lines and Qt's own messages are always written.
 */
#include "sim_log.h"

#include <QTime>
#include <QtGlobal>

#include <cstdio>

namespace {
bool g_quiet = false;

void writeLine(const QString &line)
{
    const QByteArray text = QStringLiteral("practice-sim: %1 %2\n")
                                .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")), line)
                                .toUtf8();
    // The stream is flushed after every line, so a reader of standard error sees each line as soon
    // as it is logged.
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stderr);
    std::fflush(stderr);
}
} // namespace

void setSimLogQuiet(bool quiet)
{
    g_quiet = quiet;
}

void logTraffic(const QString &line)
{
    if (!g_quiet)
        writeLine(line);
}

void logProblem(const QString &line)
{
    writeLine(line);
}

void installQtMessageLog()
{
    // Message type and context are ignored, and every Qt message but the filtered one is written
    // with a "qt: " tag even when quiet is set.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &message) {
        // The offscreen platform warns about a runtime folder it never uses.
        if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
            return;
        writeLine(QStringLiteral("qt: ") + message);
    });
}
