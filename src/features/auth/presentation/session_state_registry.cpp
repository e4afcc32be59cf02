/*
 * Keeps two lists of named callbacks, resets and closers, each run in registration order by
 * resetAll or closeAll. Names are stored but not used when running, and duplicates are kept.
 */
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

void SessionStateRegistry::addCloser(QString name, std::function<void()> close)
{
    m_closers.push_back({std::move(name), std::move(close)});
}

void SessionStateRegistry::closeAll() const
{
    // Closers share the Entry type, so the callback stored in a closer's reset field is its close
    // function.
    for (const Entry &closer : m_closers)
        closer.reset();
}
