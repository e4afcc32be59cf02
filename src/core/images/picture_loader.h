#pragma once

#include "core/images/picture_download_queue.h"
#include "core/images/picture_fit.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DecodedPictureCache;
class HttpCancelToken;
class PictureFileCache;
class PictureTicket;

// The one way pictures reach the screen: by address, from the decoded pictures in memory, else
// from the picture files on disk, else downloaded (a few at a time, the newest requests first);
// "demo://" addresses are answered by the demo source instead. Decoding runs off the
// user-interface thread, at the size asked for. Loads of one picture at one size at the same
// time share everything. One per process, always owned by a std::shared_ptr; used from the
// user-interface thread.
class PictureLoader final : public std::enable_shared_from_this<PictureLoader>
{
public:
    // The demo source's bytes for a "demo://" address; it throws when it has none.
    using DemoResolver = std::function<QByteArray(const QString &url)>;

    static bool isDemoUrl(const QString &url);

    PictureLoader(std::shared_ptr<PictureFileCache> files, std::shared_ptr<DecodedPictureCache> memory,
                  DemoResolver demo, int maxDownloads = PictureDownloadQueue::defaultMaxRunning);
    ~PictureLoader();
    PictureLoader(const PictureLoader &) = delete;
    PictureLoader &operator=(const PictureLoader &) = delete;

    // The picture's bytes as stored: the demo source's, else the file cache's (downloaded into it
    // first when needed). Failures come as they are: an HttpFailure, the demo source's own.
    QCoro::Task<QByteArray> bytes(QString url);

    // The picture, upright, sized for `maxSize` with `fit` (never enlarged; an empty size means
    // the stored size). Fails with PictureLoadException. A cancelled token makes this load fail
    // at once with the reason Cancelled; a download nobody waits for any more is not started.
    QCoro::Task<QImage> load(QString url, QSize maxSize, PictureFit fit = PictureFit::Contain,
                             std::shared_ptr<HttpCancelToken> cancel = {});

    // The decoded picture when memory has it, without waiting.
    std::optional<QImage> cached(const QString &url, QSize maxSize,
                                 PictureFit fit = PictureFit::Contain) const;

    // Forgets the picture: every decoded size of it, and its file (not for demo addresses, which
    // have none). The next load fetches it again.
    void evict(const QString &url);
    void clearMemory();

    const std::shared_ptr<PictureFileCache> &files() const { return m_files; }
    const std::shared_ptr<DecodedPictureCache> &memory() const { return m_memory; }
    int downloadsRunning() const { return m_downloads.running(); }
    int downloadsWaiting() const { return m_downloads.waiting(); }
    int loadsInFlight() const { return int(m_flights.size()); }

private:
    struct Flight;

    static QCoro::Task<> run(std::shared_ptr<PictureLoader> self, std::shared_ptr<Flight> flight);
    // Null when nobody wanted the picture any more by the turn of its download.
    QCoro::Task<std::optional<QByteArray>> bytesFor(std::shared_ptr<Flight> flight);

    std::shared_ptr<PictureTicket> join(const QString &url, QSize box, PictureFit fit,
                                        const std::shared_ptr<HttpCancelToken> &cancel);
    static void leave(const std::shared_ptr<Flight> &flight, PictureTicket *ticket);
    QByteArray demoBytes(const QString &url) const;
    void finish(const std::shared_ptr<Flight> &flight, const QImage &image);
    void fail(const std::shared_ptr<Flight> &flight, std::exception_ptr failure);
    void forget(const std::shared_ptr<Flight> &flight);
    bool isCurrent(const Flight &flight) const;

    std::shared_ptr<PictureFileCache> m_files;
    std::shared_ptr<DecodedPictureCache> m_memory;
    DemoResolver m_demo;
    PictureDownloadQueue m_downloads;
    QHash<QString, std::shared_ptr<Flight>> m_flights;
    // A decode that began before its picture was evicted must not put the old picture back.
    quint64 m_memoryGeneration = 0;
    QHash<QString, quint64> m_evictions;
};
