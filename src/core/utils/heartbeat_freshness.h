#pragma once

#include <QDateTime>

#include <chrono>
#include <optional>

// A peer counts as connected while its last heartbeat is at most 15 s old; nothing is ever marked
// as failed, a status simply ages. A time in the future counts as fresh.
class HeartbeatFreshness
{
public:
    static constexpr std::chrono::seconds maxAge{15};

    static bool isFresh(const std::optional<QDateTime> &timestamp,
                        const QDateTime &now = QDateTime::currentDateTime())
    {
        return timestamp && timestamp->msecsTo(now) <= std::chrono::milliseconds(maxAge).count();
    }
};
