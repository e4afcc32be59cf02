/*
 * Runs a round, sleeps for the pause and repeats, in a detached coroutine, while a shared flag
 * stays true. start creates a new flag; stop and the destructor only clear it.
 */
#include "core/utils/paced_loop.h"

#include "core/utils/guarded_zone.h"

#include <QCoroTimer>

#include <utility>

namespace {

// Takes the round and the flag by value, so the coroutine frame keeps them after the PacedLoop is
// destroyed.
QCoro::Task<> run(std::chrono::milliseconds pause, PacedLoop::Round round, std::shared_ptr<bool> running)
{
    while (*running) {
        try {
            co_await round();
        } catch (...) {
            // One failed round changes nothing; the next one tries again.
        }
        // Checked again after the round, so a stop during a round skips the pause.
        if (!*running)
            co_return;
        co_await QCoro::sleepFor(pause);
    }
}

} // namespace

PacedLoop::PacedLoop(std::chrono::milliseconds pause, Round round)
    : m_pause(pause)
    , m_round(std::move(round))
{}

PacedLoop::~PacedLoop()
{
    stop();
}

void PacedLoop::start()
{
    if (isRunning())
        return;
    // A new flag rather than a reset of the old one. A stopped coroutine that is still sleeping
    // keeps its false flag and ends, instead of running alongside the new one.
    m_running = std::make_shared<bool>(true);
    GuardedZone::spawn(run(m_pause, m_round, m_running));
}

void PacedLoop::stop()
{
    // The coroutine notices only at its next check, after the current round or pause.
    if (m_running)
        *m_running = false;
}
