#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

#include <chrono>
#include <deque>
#include <optional>

// Remembers the event ids seen lately, so that an event the server sends twice is applied once.
// Bounded both in time and in count, so that memory stays flat however long the channel runs.
class WebSocketEventDeduplicator
{
public:
    static constexpr std::chrono::seconds memory{300};
    static constexpr std::size_t capacity = 500;

    // True when `eventId` was seen within the memory; otherwise remembers it (at `now`) and
    // answers false. Events without an id, or with an empty one, are never duplicates and are not
    // remembered.
    bool isDuplicate(const std::optional<QString> &eventId, const QDateTime &now);

    std::size_t size() const { return m_order.size(); }

private:
    void evictExpired(const QDateTime &now);

    std::deque<QString> m_order; // oldest first
    QHash<QString, QDateTime> m_firstSeen;
};
