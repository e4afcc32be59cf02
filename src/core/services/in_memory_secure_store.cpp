/*
 * Keeps credentials in a plain hash for as long as the process runs. Each operation completes
 * without suspending, a write replaces what the key held, and removing a missing key does nothing.
 */
#include "core/services/in_memory_secure_store.h"

QCoro::Task<std::optional<QString>> InMemorySecureStore::read(QString key)
{
    const auto found = m_values.constFind(key);
    if (found == m_values.constEnd())
        co_return std::nullopt;
    co_return *found;
}

QCoro::Task<> InMemorySecureStore::write(QString key, QString value)
{
    m_values.insert(key, value);
    co_return;
}

QCoro::Task<> InMemorySecureStore::remove(QString key)
{
    m_values.remove(key);
    co_return;
}
