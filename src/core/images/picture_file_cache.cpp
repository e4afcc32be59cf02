#include "core/images/picture_file_cache.h"

#include "core/http/http_client.h"
#include "core/images/picture_ticket.h"

#include <QCoroFuture>
#include <QDateTime>
#include <QDir>
#include <QNetworkCacheMetaData>
#include <QNetworkDiskCache>
#include <QStandardPaths>
#include <QtConcurrentRun>

namespace {

// A complete answer says how long it is, or closes the connection at its end (then QNAM reports
// a cut as an error): a body shorter than announced is not a picture to keep.
bool isComplete(const HttpResponse &response)
{
    if (response.statusCode != 200)
        return false;
    const QByteArray announced = response.header("Content-Length");
    bool ok = false;
    const qint64 length = announced.toLongLong(&ok);
    return announced.isEmpty() || !ok || length == response.body.size();
}

// A picture that cannot be had shows as a broken sign; a thousand of them while the server is
// away must not become a thousand log entries.
HttpRequest pictureRequest()
{
    HttpRequest request;
    request.extra.insert(HttpRequest::skipErrorLogFlag, true);
    return request;
}

QNetworkCacheMetaData metaDataFor(const QUrl &url, const QByteArray &contentType)
{
    QNetworkCacheMetaData metaData;
    metaData.setUrl(url);
    metaData.setSaveToDisk(true);
    metaData.setLastModified(QDateTime::currentDateTimeUtc());
    QNetworkCacheMetaData::RawHeaderList headers;
    if (!contentType.isEmpty())
        headers.append({QByteArrayLiteral("Content-Type"), contentType});
    metaData.setRawHeaders(headers);
    return metaData;
}

void storeOn(QNetworkDiskCache &disk, const QUrl &url, const QByteArray &contentType, const QByteArray &bytes)
{
    // Null when the picture alone would take most of the budget: then it is simply not kept.
    QIODevice *const device = disk.prepare(metaDataFor(url, contentType));
    if (!device)
        return;
    if (device->write(bytes) != bytes.size()) {
        disk.remove(url);
        return;
    }
    disk.insert(device);
}

std::optional<QByteArray> readFrom(QNetworkDiskCache &disk, const QUrl &url)
{
    const std::unique_ptr<QIODevice> device(disk.data(url));
    if (!device)
        return std::nullopt;
    return device->readAll();
}

} // namespace

template <typename Work> auto PictureFileCache::onDisk(Work work)
{
    return QtConcurrent::run(&m_diskThread,
                             [disk = m_disk.get(), work = std::move(work)] { return work(*disk); });
}

QString PictureFileCache::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/pictures");
}

PictureFileCache::PictureFileCache(std::shared_ptr<HttpClient> http, QString folder, qint64 budgetBytes)
    : m_http(std::move(http))
    , m_folder(std::move(folder))
    , m_budgetBytes(budgetBytes)
    , m_disk(std::make_unique<QNetworkDiskCache>())
{
    m_diskThread.setMaxThreadCount(1);
    // Always the same thread: what the disk cache makes in one job stays on the thread it knows.
    m_diskThread.setExpiryTimeout(-1);
    m_diskThread.setObjectName(QStringLiteral("picture disk cache"));
    onDisk([folder = m_folder, budgetBytes](QNetworkDiskCache &disk) {
        QDir().mkpath(folder);
        disk.setCacheDirectory(folder);
        disk.setMaximumCacheSize(budgetBytes);
    });
}

PictureFileCache::~PictureFileCache()
{
    // The disk thread finishes what it was given before the cache it works on goes.
    m_diskThread.waitForDone();
    // Those still waiting for a download end with a failure rather than hang.
    const auto pending = std::exchange(m_downloads, {});
    for (const auto &tickets : pending) {
        for (const auto &ticket : tickets)
            ticket->fail(
                std::make_exception_ptr(AppException(QStringLiteral("The picture cache was closed"))));
    }
}

QCoro::Task<QByteArray> PictureFileCache::fetch(QUrl url)
{
    if (std::optional<QByteArray> bytes = co_await stored(url))
        co_return *bytes;
    if (m_downloads.contains(url)) {
        const std::shared_ptr<PictureTicket> ticket = joinDownload(url);
        co_await PictureTicket::wait(ticket);
        co_return QByteArray(ticket->bytes());
    }
    m_downloads.insert(url, std::vector<std::shared_ptr<PictureTicket>>());
    std::exception_ptr failure;
    HttpResponse response;
    try {
        response = co_await m_http->get(url, pictureRequest());
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        failDownload(url, failure);
        std::rethrow_exception(failure);
    }
    if (isComplete(response))
        onDisk([url, contentType = response.contentType(), body = response.body](QNetworkDiskCache &disk) {
            storeOn(disk, url, contentType, body);
        });
    settleDownload(url, response.body);
    co_return std::move(response.body);
}

std::shared_ptr<PictureTicket> PictureFileCache::joinDownload(const QUrl &url)
{
    auto ticket = std::make_shared<PictureTicket>();
    m_downloads[url].push_back(ticket);
    return ticket;
}

void PictureFileCache::settleDownload(const QUrl &url, const QByteArray &bytes)
{
    for (const auto &ticket : m_downloads.take(url))
        ticket->settleWithBytes(bytes);
}

void PictureFileCache::failDownload(const QUrl &url, std::exception_ptr failure)
{
    for (const auto &ticket : m_downloads.take(url))
        ticket->fail(failure);
}

QCoro::Task<std::optional<QByteArray>> PictureFileCache::stored(QUrl url)
{
    QFuture<std::optional<QByteArray>> reading =
        onDisk([url](QNetworkDiskCache &disk) { return readFrom(disk, url); });
    co_return co_await reading;
}

QCoro::Task<bool> PictureFileCache::contains(QUrl url)
{
    QFuture<bool> looking = onDisk([url](QNetworkDiskCache &disk) { return disk.metaData(url).isValid(); });
    co_return co_await looking;
}

void PictureFileCache::remove(const QUrl &url)
{
    onDisk([url](QNetworkDiskCache &disk) { disk.remove(url); });
}

void PictureFileCache::clear()
{
    onDisk([](QNetworkDiskCache &disk) { disk.clear(); });
}

QCoro::Task<qint64> PictureFileCache::sizeOnDisk()
{
    QFuture<qint64> measuring = onDisk([](QNetworkDiskCache &disk) { return disk.cacheSize(); });
    co_return co_await measuring;
}
