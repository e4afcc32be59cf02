/*
 * Counts running downloads against a cap and parks the rest as tickets, giving a freed slot to the
 * most recently queued request first. acquire takes a free slot at once or queues a ticket and
 * waits until handOver settles it; release gives a slot back and hands it on straight away. A
 * granted ticket counts as running, so each true from acquire needs one release.
 */
#include "core/images/picture_download_queue.h"

#include "core/images/picture_ticket.h"

#include <algorithm>

PictureDownloadQueue::PictureDownloadQueue(int maxRunning)
    : m_maxRunning(std::max(1, maxRunning))
{}

PictureDownloadQueue::~PictureDownloadQueue()
{
    // Nobody gets a slot any more: the waiters end instead of hanging.
    for (const Waiting &waiting : m_waiting)
        waiting.ticket->settleGranted(false);
}

QCoro::Task<bool> PictureDownloadQueue::acquire(std::function<bool()> stillWanted)
{
    // A free slot is taken at once, without asking stillWanted.
    if (m_running < m_maxRunning) {
        ++m_running;
        co_return true;
    }
    const std::shared_ptr<PictureTicket> ticket = enqueue(std::move(stillWanted));
    co_await PictureTicket::wait(ticket);
    co_return ticket->isGranted();
}

std::shared_ptr<PictureTicket> PictureDownloadQueue::enqueue(std::function<bool()> stillWanted)
{
    auto ticket = std::make_shared<PictureTicket>();
    m_waiting.push_back(Waiting{std::move(stillWanted), ticket});
    return ticket;
}

void PictureDownloadQueue::release()
{
    if (m_running > 0)
        --m_running;
    handOver();
}

void PictureDownloadQueue::handOver()
{
    while (m_running < m_maxRunning && !m_waiting.empty()) {
        // Taken from the back: the newest waiter goes first.
        const Waiting next = m_waiting.back();
        m_waiting.pop_back();
        // An unwanted request gets false without a slot, and the loop tries the next one: with 6
        // of 6 running, a release leaves 5, an unwanted back entry is skipped and the one before
        // it is granted, back to 6.
        if (next.stillWanted && !next.stillWanted()) {
            next.ticket->settleGranted(false);
            continue;
        }
        ++m_running;
        next.ticket->settleGranted(true);
    }
}
