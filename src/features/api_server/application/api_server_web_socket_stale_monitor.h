#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class ILogRepository;

// Warns in the log when the practice server answers over HTTP but its real-time channel stays
// silent: events from other workstations are then missed without any visible sign.
class ApiServerWebSocketStaleMonitor
{
public:
    static constexpr std::chrono::seconds graceBeforeWarning{20};
    static constexpr std::chrono::seconds warningInterval{300};
    using Clock = std::function<QDateTime()>;

    struct Observation
    {
        bool httpFresh = false;
        bool webSocketFresh = false;
        std::optional<QDateTime> lastPong;
        std::optional<QString> serverIp;
        QString stateText;
    };

    explicit ApiServerWebSocketStaleMonitor(std::shared_ptr<ILogRepository> log,
                                            Clock clock = &QDateTime::currentDateTime);

    void evaluate(const Observation &observation);

    const std::optional<QDateTime> &staleSince() const { return m_staleSince; }
    const std::optional<QDateTime> &lastWarnedAt() const { return m_lastWarnedAt; }

private:
    std::shared_ptr<ILogRepository> m_log;
    Clock m_clock;
    // Start of the current period in which HTTP is fresh.
    std::optional<QDateTime> m_staleSince;
    std::optional<QDateTime> m_lastWarnedAt;
};
