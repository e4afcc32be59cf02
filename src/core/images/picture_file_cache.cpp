#include "core/images/picture_file_cache.h"

#include "core/http/http_client.h"
#include "core/images/picture_ticket.h"

#include <QDateTime>
#include <QDir>
#include <QNetworkCacheMetaData>
#include <QNetworkDiskCache>
#include <QStandardPaths>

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

} // namespace

QString PictureFileCache::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/pictures");
}

PictureFileCache::PictureFileCache(std::shared_ptr<HttpClient> http, QString folder, qint64 budgetBytes)
    : m_http(std::move(http))
    , m_folder(std::move(folder))
    , m_disk(std::make_unique<QNetworkDiskCache>())
{
    QDir().mkpath(m_folder);
    m_disk->setCacheDirectory(m_folder);
    m_disk->setMaximumCacheSize(budgetBytes);
}

PictureFileCache::~PictureFileCache()
{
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
    if (std::optional<QByteArray> bytes = stored(url))
        co_return *bytes;
    if (m_downloads.contains(url)) {
        const std::shared_ptr<PictureTicket> ticket = joinDownload(url);
        QCoro::Task<> download = PictureTicket::wait(ticket);
        co_await std::move(download);
        co_return QByteArray(ticket->bytes());
    }
    m_downloads.insert(url, std::vector<std::shared_ptr<PictureTicket>>());
    std::exception_ptr failure;
    HttpResponse response;
    try {
        QCoro::Task<HttpResponse> exchange = m_http->get(url, pictureRequest());
        response = co_await std::move(exchange);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        failDownload(url, failure);
        std::rethrow_exception(failure);
    }
    if (isComplete(response))
        store(url, response.contentType(), response.body);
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

void PictureFileCache::store(const QUrl &url, const QByteArray &contentType, const QByteArray &bytes)
{
    // Null when the picture alone would take most of the budget: then it is simply not kept.
    QIODevice *const device = m_disk->prepare(metaDataFor(url, contentType));
    if (!device)
        return;
    if (device->write(bytes) != bytes.size()) {
        m_disk->remove(url);
        return;
    }
    m_disk->insert(device);
}

std::optional<QByteArray> PictureFileCache::stored(const QUrl &url) const
{
    const std::unique_ptr<QIODevice> device(m_disk->data(url));
    if (!device)
        return std::nullopt;
    return device->readAll();
}

bool PictureFileCache::contains(const QUrl &url) const
{
    return m_disk->metaData(url).isValid();
}

void PictureFileCache::remove(const QUrl &url)
{
    m_disk->remove(url);
}

void PictureFileCache::clear()
{
    m_disk->clear();
}

qint64 PictureFileCache::budgetBytes() const
{
    return m_disk->maximumCacheSize();
}

qint64 PictureFileCache::sizeOnDisk() const
{
    return m_disk->cacheSize();
}
