#pragma once

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

// The loop of a background manager: one round, a pause once it has ended, the next round, until
// stopped. Rounds never overlap, a slow one stretches the period, and a failed one is ignored.
// The round must hold what it uses: the last one may finish after the loop is gone.
class PacedLoop
{
public:
    using Round = std::function<QCoro::Task<>()>;

    PacedLoop(std::chrono::milliseconds pause, Round round);
    ~PacedLoop();
    PacedLoop(const PacedLoop &) = delete;
    PacedLoop &operator=(const PacedLoop &) = delete;

    // The first round runs at once.
    void start();
    void stop();
    bool isRunning() const { return m_running && *m_running; }

private:
    std::chrono::milliseconds m_pause;
    Round m_round;
    // Shared with the running coroutine, which ends once it turns false.
    std::shared_ptr<bool> m_running;
};
