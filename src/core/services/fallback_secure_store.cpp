#include "core/services/fallback_secure_store.h"

#include "core/services/in_memory_secure_store.h"
#include "features/log/domain/i_log_repository.h"

FallbackSecureStore::FallbackSecureStore(std::shared_ptr<ISecureStore> primary,
                                         std::shared_ptr<ILogRepository> log)
    : m_primary(std::move(primary))
    , m_fallback(std::make_shared<InMemorySecureStore>())
    , m_log(std::move(log))
{}

void FallbackSecureStore::switchToFallback(const std::exception &reason)
{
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
            std::optional<QString> value = co_await m_primary->read(key);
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
            co_await m_primary->write(key, value);
            co_return;
        } catch (const std::exception &failure) {
            switchToFallback(failure);
        }
    }
    co_await m_fallback->write(std::move(key), std::move(value));
}

QCoro::Task<> FallbackSecureStore::remove(QString key)
{
    if (!m_usesFallback) {
        try {
            co_await m_primary->remove(key);
            co_return;
        } catch (const std::exception &failure) {
            switchToFallback(failure);
        }
    }
    co_await m_fallback->remove(std::move(key));
}
