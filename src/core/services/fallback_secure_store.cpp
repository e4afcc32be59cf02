/*
 * Sends each credential call to the primary store under a time limit until a call fails, then to
 * an in-memory store for the rest of this object's life. The first failure sets the fallback flag
 * and logs one warning. A failure of the unavailable kind also marks the primary as absent. After
 * the switch, reads and writes no longer ask the primary. Removal always clears the in-memory copy
 * and still asks the primary unless it is marked absent.
 */
#include "core/services/fallback_secure_store.h"

#include "core/log/i_log_repository.h"
#include "core/services/in_memory_secure_store.h"
#include "core/services/secure_store_exception.h"
#include "core/utils/time_limit.h"

namespace {
QString noAnswerText(const QString &key)
{
    return QStringLiteral("The credential store did not answer in time for the entry \"%1\"").arg(key);
}
} // namespace

FallbackSecureStore::FallbackSecureStore(std::shared_ptr<ISecureStore> primary,
                                         std::shared_ptr<ILogRepository> log,
                                         std::chrono::milliseconds answerLimit)
    : m_primary(std::move(primary))
    , m_fallback(std::make_shared<InMemorySecureStore>())
    , m_log(std::move(log))
    , m_answerLimit(answerLimit)
{}

bool FallbackSecureStore::primaryIsUnavailable(const std::exception &failure) const
{
    // Only a SecureStoreException whose reason is unavailable marks the keychain as absent; any
    // other exception type or reason leaves it counted as present.
    const auto *store = dynamic_cast<const SecureStoreException *>(&failure);
    return store && store->reason() == SecureStoreException::Reason::unavailable;
}

void FallbackSecureStore::switchToFallback(const std::exception &reason)
{
    if (primaryIsUnavailable(reason))
        m_primaryUnavailable = true;
    // The absent mark is recorded before this early return, so a later unavailable failure still
    // sets it after the switch; the warning is logged only on the first switch.
    if (m_usesFallback)
        return;
    m_usesFallback = true;
    if (m_log)
        m_log->logWarning(
            QStringLiteral("The platform keychain is unavailable: credentials are kept in memory for "
                           "this run only, the session will not be restored at the next start"),
            &reason);
}

QCoro::Task<std::optional<QString>> FallbackSecureStore::read(QString key)
{
    if (!m_usesFallback) {
        try {
            std::optional<QString> value =
                co_await withTimeLimit(m_primary->read(key), m_answerLimit, noAnswerText(key));
            co_return value;
        } catch (const std::exception &failure) {
            switchToFallback(failure);
        }
    }
    std::optional<QString> value = co_await m_fallback->read(std::move(key));
    co_return value;
}

QCoro::Task<> FallbackSecureStore::write(QString key, QString value)
{
    if (!m_usesFallback) {
        try {
            co_await withTimeLimit(m_primary->write(key, value), m_answerLimit, noAnswerText(key));
            co_return;
        } catch (const std::exception &failure) {
            switchToFallback(failure);
        }
    }
    co_await m_fallback->write(std::move(key), std::move(value));
}

QCoro::Task<> FallbackSecureStore::remove(QString key)
{
    // The in-memory copy goes first, so the value is gone for this run even when the keychain then
    // fails.
    co_await m_fallback->remove(key);
    if (m_primaryUnavailable)
        co_return;
    try {
        co_await withTimeLimit(m_primary->remove(key), m_answerLimit, noAnswerText(key));
    } catch (const std::exception &failure) {
        switchToFallback(failure);
        // A keychain that refused or did not answer may still hold the old entry, so the caller
        // gets the failure; an absent keychain holds nothing, so the removal counts as done.
        if (!m_primaryUnavailable)
            throw;
    }
}
