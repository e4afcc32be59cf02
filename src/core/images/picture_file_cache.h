#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QThreadPool>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class HttpClient;
class PictureTicket;
class QNetworkDiskCache;

// The bytes of server pictures by address, kept on disk across runs within a size budget (the
// least recently stored go first). A picture is downloaded once; later reads come from disk.
// Only complete 200 answers are stored. Used from the user-interface thread, which never touches
// the disk itself: every read, write and clean-up runs, one after the other in the order asked,
// on the cache's own disk thread.
class PictureFileCache final
{
public:
    static constexpr qint64 defaultBudgetBytes = 500LL * 1024 * 1024;

    // "<per-user cache folder>/pictures".
    static QString defaultFolder();

    explicit PictureFileCache(std::shared_ptr<HttpClient> http, QString folder = defaultFolder(),
                              qint64 budgetBytes = defaultBudgetBytes);
    ~PictureFileCache();
    PictureFileCache(const PictureFileCache &) = delete;
    PictureFileCache &operator=(const PictureFileCache &) = delete;

    // The stored bytes, or else downloads them and stores them. Several fetches of one address
    // at once make one download; its failure (an HttpFailure) reaches every one of them.
    QCoro::Task<QByteArray> fetch(QUrl url);

    // The stored bytes, without any download.
    QCoro::Task<std::optional<QByteArray>> stored(QUrl url);
    QCoro::Task<bool> contains(QUrl url);
    // Done on the disk thread before anything asked later.
    void remove(const QUrl &url);
    void clear();

    const QString &folder() const { return m_folder; }
    qint64 budgetBytes() const { return m_budgetBytes; }
    QCoro::Task<qint64> sizeOnDisk();

private:
    std::shared_ptr<PictureTicket> joinDownload(const QUrl &url);
    // Runs `work` with the disk cache on the disk thread.
    template <typename Work> auto onDisk(Work work);
    void settleDownload(const QUrl &url, const QByteArray &bytes);
    void failDownload(const QUrl &url, std::exception_ptr failure);

    std::shared_ptr<HttpClient> m_http;
    QString m_folder;
    qint64 m_budgetBytes;
    // Touched only from the disk thread: one thread at most, so the jobs never overlap.
    std::unique_ptr<QNetworkDiskCache> m_disk;
    QThreadPool m_diskThread;
    // Address → those waiting for the download another fetch runs.
    QHash<QUrl, std::vector<std::shared_ptr<PictureTicket>>> m_downloads;
};
