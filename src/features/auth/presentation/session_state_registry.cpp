#include "features/auth/presentation/session_state_registry.h"

void SessionStateRegistry::add(QString name, std::function<void()> reset)
{
    m_entries.push_back({std::move(name), std::move(reset)});
}

void SessionStateRegistry::resetAll() const
{
    for (const Entry &entry : m_entries)
        entry.reset();
}
