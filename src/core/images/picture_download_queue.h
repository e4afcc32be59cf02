#pragma once

#include <QCoroTask>

#include <functional>
#include <memory>
#include <vector>

class PictureTicket;

// Lets a few picture downloads run at once and makes the others wait, the newest first: the
// pictures just scrolled to are the ones the user is looking at. A waiting request that nobody
// wants any more by its turn is dropped without running.
class PictureDownloadQueue final
{
public:
    static constexpr int defaultMaxRunning = 6;

    explicit PictureDownloadQueue(int maxRunning = defaultMaxRunning);
    ~PictureDownloadQueue();
    PictureDownloadQueue(const PictureDownloadQueue &) = delete;
    PictureDownloadQueue &operator=(const PictureDownloadQueue &) = delete;

    // True once a slot is the caller's (give it back with release()); false when `stillWanted`
    // answered no at the request's turn. An empty `stillWanted` means always wanted.
    QCoro::Task<bool> acquire(std::function<bool()> stillWanted = {});
    void release();

    int maxRunning() const { return m_maxRunning; }
    int running() const { return m_running; }
    int waiting() const { return int(m_waiting.size()); }

private:
    struct Waiting
    {
        std::function<bool()> stillWanted;
        std::shared_ptr<PictureTicket> ticket;
    };

    std::shared_ptr<PictureTicket> enqueue(std::function<bool()> stillWanted);
    void handOver();

    int m_maxRunning;
    int m_running = 0;
    std::vector<Waiting> m_waiting; // oldest first; served from the back
};
