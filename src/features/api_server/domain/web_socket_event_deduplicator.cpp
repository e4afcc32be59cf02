/*
 * Remembers recently seen event ids to spot repeats. A map keeps each id's first sighting and a
 * queue keeps the arrival order. Both expiry and the capacity limit drop entries from the queue's
 * front.
 */
#include "features/api_server/domain/web_socket_event_deduplicator.h"

bool WebSocketEventDeduplicator::isDuplicate(const std::optional<QString> &eventId, const QDateTime &now)
{
    // An event without an id, or with an empty one, is never stored and never counts as a
    // duplicate.
    if (!eventId || eventId->isEmpty())
        return false;
    evictExpired(now);
    if (m_firstSeen.contains(*eventId))
        return true;
    m_firstSeen.insert(*eventId, now);
    m_order.push_back(*eventId);
    while (m_order.size() > capacity) {
        m_firstSeen.remove(m_order.front());
        m_order.pop_front();
    }
    return false;
}

void WebSocketEventDeduplicator::evictExpired(const QDateTime &now)
{
    constexpr qint64 memoryMs = std::chrono::milliseconds(memory).count();
    while (!m_order.empty()) {
        const QDateTime seen = m_firstSeen.value(m_order.front());
        if (seen.isValid() && seen.msecsTo(now) <= memoryMs)
            return;
        m_firstSeen.remove(m_order.front());
        m_order.pop_front();
    }
}
