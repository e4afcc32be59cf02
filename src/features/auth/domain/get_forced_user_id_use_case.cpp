/*
 * The forced id is read from disk at every call, so creating or deleting the file takes effect
 * without a restart.
 */
#include "features/auth/domain/get_forced_user_id_use_case.h"

#include "core/log/i_log_repository.h"

#include <QDir>
#include <QFile>

GetForcedUserIdUseCase::GetForcedUserIdUseCase(bool allowed, std::shared_ptr<ILogRepository> log,
                                               QString filePath)
    : m_allowed(allowed)
    , m_log(std::move(log))
    , m_filePath(std::move(filePath))
{}

std::optional<QString> GetForcedUserIdUseCase::getForcedUserId() const
{
    if (!m_allowed)
        return std::nullopt;
    // With no path given, the file is resolved against the working directory at call time, so a
    // change of directory changes which file is read.
    QFile file(m_filePath.isEmpty() ? QDir::current().filePath(fileName) : m_filePath);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString id = QString::fromUtf8(file.readAll());
    // m_useLogged is mutable so that this const method logs once per instance. A null log
    // repository just skips the message.
    if (!m_useLogged && m_log) {
        m_useLogged = true;
        m_log->logInfo(
            QStringLiteral("The forced user id file replaces the sign-in (VELTARO_ALLOW_FORCED_USER=1)"));
    }
    return id;
}
