#include "features/connectivity/data/access_point_repository_impl.h"

#include "core/log/i_log_repository.h"

#include <QCoroProcess>
#include <QProcess>

#include <chrono>

namespace {
// The reply limit is two seconds; a ping that outlives this much longer is stuck.
constexpr std::chrono::milliseconds kGiveUpAfter{5000};
} // namespace

AccessPointRepositoryImpl::AccessPointRepositoryImpl(QString pingProgram, std::shared_ptr<ILogRepository> log)
    : m_pingProgram(std::move(pingProgram))
    , m_log(std::move(log))
{}

QStringList AccessPointRepositoryImpl::pingArguments(const QString &address)
{
#ifdef Q_OS_WIN
    return {QStringLiteral("-n"), QStringLiteral("1"), QStringLiteral("-w"), QStringLiteral("2000"), address};
#else
    return {QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-W"), QStringLiteral("2"), address};
#endif
}

QCoro::Task<bool> AccessPointRepositoryImpl::isReachable(QString address)
{
    auto process = std::make_unique<QProcess>();
    // Its report would fill the console once a second.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(m_pingProgram, pingArguments(address));
    // Starting takes the time of a fork; the blocking wait returns at once when the program is
    // missing, where the awaitable one would sit out its whole limit.
    if (!process->waitForStarted(int(kGiveUpAfter.count()))) {
        if (!m_startFailureLogged) {
            m_startFailureLogged = true;
            m_log->logWarning(QStringLiteral("Error pinging %1: %2 (%3)")
                                  .arg(address, process->errorString(), m_pingProgram));
        }
        co_return false;
    }
    if (!co_await qCoro(process.get()).waitForFinished(kGiveUpAfter)) {
        process->kill();
        process->waitForFinished(100);
        co_return false;
    }
    co_return process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
}
