#include "core/services/process_launcher.h"

#include "core/utils/app_exception.h"

#include <QCoroProcess>
#include <QProcess>

#include <memory>

void ProcessLauncher::startDetached(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!process.startDetached())
        throw AppException(QStringLiteral("Cannot start %1: %2").arg(program, process.errorString()));
}

QCoro::Task<int> ProcessLauncher::run(const QString &program, const QStringList &arguments)
{
    const auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(program, arguments);
    // Starting takes the time of a fork; the blocking wait returns at once on a start failure,
    // where the awaitable one would sit out its whole limit.
    if (!process->waitForStarted(5000))
        throw AppException(QStringLiteral("Cannot start %1: %2").arg(program, process->errorString()));
    // The editor stays open as long as the user reads; there is no reason to give up on it.
    co_await qCoro(process.get()).waitForFinished(-1);
    if (process->exitStatus() != QProcess::NormalExit)
        throw AppException(QStringLiteral("%1 ended abnormally: %2").arg(program, process->errorString()));
    co_return process->exitCode();
}
