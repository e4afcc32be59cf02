/*
 * Removes session-bound holders at logout, then tells listeners the session is gone.
 */
#include "core/state/state_scope.h"

void StateScope::discardSession()
{
    // Also drops entries whose holder has expired. Only auto-disposed holders can expire, because
    // a kept entry's own pointer holds its holder alive.
    std::erase_if(m_holders,
                  [](const auto &item) { return item.second.sessionBound || item.second.watched.expired(); });
    Q_EMIT sessionDiscarded();
}
