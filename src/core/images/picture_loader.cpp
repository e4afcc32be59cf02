/*
 * Loads pictures through one shared flight per address, box and fit. join answers from the
 * decoded-picture cache when it can; otherwise it attaches a ticket to an existing flight, or
 * creates the flight and spawns run. run gets bytes through bytesFor (demo source, file cache, or
 * a queued download) and decodes them on a worker thread. Then finish or fail settles every ticket
 * still attached and removes the flight from m_flights. Callers leave by cancelling their token,
 * and a flight left without tickets is dropped before decoding. evict and clearMemory raise
 * counters that each flight captured at its start, so an older load does not put its image back in
 * memory.
 */
#include "core/images/picture_loader.h"

#include "core/http/http_cancel_token.h"
#include "core/images/decoded_picture_cache.h"
#include "core/images/picture_decoder.h"
#include "core/images/picture_file_cache.h"
#include "core/images/picture_load_exception.h"
#include "core/images/picture_ticket.h"
#include "core/utils/guarded_zone.h"

#include <QCoroFuture>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

// One shared load. m_flights maps its key to it until it ends or its address is evicted, while run
// keeps it alive through its own shared_ptr.
struct PictureLoader::Flight
{
    QString key;
    QString url;
    QSize box;
    PictureFit fit = PictureFit::Contain;
    // Those still waiting; a flight without any is dropped before its download.
    std::vector<std::shared_ptr<PictureTicket>> tickets;
    // Snapshots of m_memoryGeneration and of this address's eviction count, taken at join; finish
    // stores the image in memory only if both still match.
    quint64 memoryGeneration = 0;
    quint64 evictions = 0;
};

namespace {

const QString demoPrefix = QStringLiteral("demo://");

QString flightKey(const QString &url, QSize box, PictureFit fit)
{
    return QStringLiteral("%1x%2 %3 %4").arg(box.width()).arg(box.height()).arg(int(fit)).arg(url);
}

// Any box with a zero or negative side becomes the invalid QSize(), so 0x0, 0x100 and -1x-1 all
// share the key prefix "-1x-1" and one cache entry.
QSize normalisedBox(QSize box)
{
    return box.isEmpty() ? QSize() : box;
}

// Text of a failure for a message; anything not derived from std::exception reads as "unknown
// error".
QString describe(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        return errorText(error);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

std::exception_ptr cancelledFailure(const QString &url)
{
    return std::make_exception_ptr(
        PictureLoadException(PictureLoadException::Reason::Cancelled, url,
                             QStringLiteral("Nobody waits for the picture %1 any more")
                                 .arg(PictureLoadException::loggableAddress(url))));
}

std::exception_ptr undecodableFailure(const QString &url, qsizetype byteCount)
{
    return std::make_exception_ptr(
        PictureLoadException(PictureLoadException::Reason::Undecodable, url,
                             QStringLiteral("The %1 bytes of %2 are not a picture")
                                 .arg(byteCount)
                                 .arg(PictureLoadException::loggableAddress(url))));
}

// What the caller of load() receives: always a PictureLoadException, the original failure kept as
// its cause.
std::exception_ptr loadFailure(std::exception_ptr failure, const QString &url)
{
    // A PictureLoadException, such as the one demoBytes throws when no demo source is set, passes
    // through unchanged; anything else is wrapped below.
    try {
        std::rethrow_exception(failure);
    } catch (const PictureLoadException &) {
        return failure;
    } catch (...) {
    }
    const QString address = PictureLoadException::loggableAddress(url);
    // Failures of a demo address are blamed on the demo source and all others on the download;
    // both keep the original as their cause.
    if (PictureLoader::isDemoUrl(url))
        return std::make_exception_ptr(PictureLoadException(
            PictureLoadException::Reason::Demo, url,
            QStringLiteral("The demo source has no picture %1: %2").arg(address, describe(failure)),
            failure));
    return std::make_exception_ptr(PictureLoadException(
        PictureLoadException::Reason::Download, url,
        QStringLiteral("The picture %1 could not be downloaded: %2").arg(address, describe(failure)),
        failure));
}

// Gives the download slot back however the download ends.
class DownloadSlot
{
public:
    // Takes no slot itself: it is built only after acquire has granted one, and its destructor
    // gives that slot back.
    explicit DownloadSlot(PictureDownloadQueue &queue)
        : m_queue(queue)
    {}
    ~DownloadSlot() { m_queue.release(); }
    // Not copyable, so a granted slot is released exactly once.
    DownloadSlot(const DownloadSlot &) = delete;
    DownloadSlot &operator=(const DownloadSlot &) = delete;

private:
    PictureDownloadQueue &m_queue;
};

} // namespace

bool PictureLoader::isDemoUrl(const QString &url)
{
    return url.startsWith(demoPrefix);
}

PictureLoader::PictureLoader(std::shared_ptr<PictureFileCache> files,
                             std::shared_ptr<DecodedPictureCache> memory, DemoResolver demo, int maxDownloads)
    : m_files(std::move(files))
    , m_memory(std::move(memory))
    , m_demo(std::move(demo))
    , m_downloads(maxDownloads)
{}

PictureLoader::~PictureLoader() = default;

// Unlike load, this shares nothing between callers and keeps no flight. Each call checks the file
// cache and, on a miss, waits for its own download slot, and its failures are not wrapped by
// loadFailure.
QCoro::Task<QByteArray> PictureLoader::bytes(QString url)
{
    if (isDemoUrl(url))
        co_return demoBytes(url);
    // The download may outlive the caller's own hold on the loader.
    const std::shared_ptr<PictureLoader> self = shared_from_this();
    const QUrl address(url);
    if (std::optional<QByteArray> stored = co_await m_files->stored(address))
        co_return std::move(*stored);
    // An empty predicate is passed where bytesFor passes its still-wanted check; a refused turn
    // ends this call with a Cancelled PictureLoadException.
    if (!co_await m_downloads.acquire(std::function<bool()>()))
        std::rethrow_exception(cancelledFailure(url));
    // Held across fetch, so the slot is released whether fetch returns or throws.
    const DownloadSlot slot(m_downloads);
    co_return co_await m_files->fetch(address);
}

// Each call waits on its own ticket, so each caller resumes from the event loop with its own
// result or failure, and one caller's cancel never ends the shared work.
QCoro::Task<QImage> PictureLoader::load(QString url, QSize maxSize, PictureFit fit,
                                        std::shared_ptr<HttpCancelToken> cancel)
{
    const std::shared_ptr<PictureTicket> ticket = join(url, normalisedBox(maxSize), fit, cancel);
    co_await PictureTicket::wait(ticket);
    co_return QImage(ticket->image());
}

std::optional<QImage> PictureLoader::cached(const QString &url, QSize maxSize, PictureFit fit) const
{
    return m_memory->find(url, normalisedBox(maxSize), fit);
}

// Memory is checked before the token, so an already-cancelled caller still gets a picture that is
// already decoded. Only a miss with a live token creates or joins a flight.
std::shared_ptr<PictureTicket> PictureLoader::join(const QString &url, QSize box, PictureFit fit,
                                                   const std::shared_ptr<HttpCancelToken> &cancel)
{
    auto ticket = std::make_shared<PictureTicket>();
    if (const std::optional<QImage> image = m_memory->find(url, box, fit)) {
        ticket->settleWithImage(*image);
        return ticket;
    }
    if (cancel && cancel->isCancelled()) {
        ticket->fail(cancelledFailure(url));
        return ticket;
    }
    const QString key = flightKey(url, box, fit);
    // For an unknown key value returns a null pointer, which makes this call the flight's starter.
    std::shared_ptr<Flight> flight = m_flights.value(key);
    const bool starts = !flight;
    if (starts) {
        flight = std::make_shared<Flight>();
        flight->key = key;
        flight->url = url;
        flight->box = box;
        flight->fit = fit;
        // Captured before any await, so finish notices an evict or clearMemory that happens while
        // this flight loads.
        flight->memoryGeneration = m_memoryGeneration;
        flight->evictions = m_evictions.value(url);
        m_flights.insert(key, flight);
    }
    flight->tickets.push_back(ticket);
    if (cancel) {
        // Tied to the ticket: once its waiter has its answer, a late cancel does nothing.
        QObject::connect(cancel.get(), &HttpCancelToken::cancelled, ticket.get(),
                         [weakFlight = std::weak_ptr<Flight>(flight), waiter = ticket.get()] {
                             // The flight may already be gone (finished, failed or dropped); then
                             // there is nothing to leave.
                             if (const std::shared_ptr<Flight> flight = weakFlight.lock())
                                 leave(flight, waiter);
                         });
    }
    // Spawned only after the ticket is attached, so the flight already has a waiter when bytesFor
    // first checks for one.
    if (starts)
        GuardedZone::spawn(run(shared_from_this(), flight));
    return ticket;
}

// A ticket that is no longer in the list (settled by finish or fail, or left before) is ignored,
// so a second cancel does nothing. The flight stays in m_flights; run drops it once it finds no
// tickets.
void PictureLoader::leave(const std::shared_ptr<Flight> &flight, PictureTicket *ticket)
{
    auto &tickets = flight->tickets;
    const auto found =
        std::find_if(tickets.begin(), tickets.end(),
                     [ticket](const std::shared_ptr<PictureTicket> &each) { return each.get() == ticket; });
    if (found == tickets.end())
        return;
    const std::shared_ptr<PictureTicket> leaving = *found;
    tickets.erase(found);
    leaving->fail(cancelledFailure(flight->url));
}

QCoro::Task<> PictureLoader::run(std::shared_ptr<PictureLoader> self, std::shared_ptr<Flight> flight)
{
    std::optional<QByteArray> bytes;
    std::exception_ptr failure;
    // Any failure getting the bytes becomes a PictureLoadException through loadFailure before it
    // reaches the tickets.
    try {
        bytes = co_await self->bytesFor(flight);
    } catch (...) {
        failure = loadFailure(std::current_exception(), flight->url);
    }
    if (failure) {
        self->fail(flight, failure);
        co_return;
    }
    // Checked before decoding: if every waiter left while the bytes were awaited, nothing is
    // decoded and the flight is dropped, even when the bytes arrived.
    if (flight->tickets.empty()) {
        self->forget(flight);
        co_return;
    }
    if (!bytes) {
        // Given up at its turn for a download, then wanted again before it heard so: it queues
        // again.
        GuardedZone::spawn(run(self, flight));
        co_return;
    }
    // QtConcurrent::run copies the bytes, box and fit into the task, so the worker thread touches
    // no loader state.
    QFuture<QImage> decoding = QtConcurrent::run(&PictureDecoder::decode, *bytes, flight->box, flight->fit);
    const QImage image = co_await decoding;
    // A null image means the decoder could not read the bytes; the failure reports how many there
    // were.
    if (image.isNull()) {
        self->fail(flight, undecodableFailure(flight->url, bytes->size()));
        co_return;
    }
    self->finish(flight, image);
}

// Same order as bytes(). The predicate tells the queue whether the flight still has waiters, and a
// refused turn returns nullopt instead of throwing.
QCoro::Task<std::optional<QByteArray>> PictureLoader::bytesFor(std::shared_ptr<Flight> flight)
{
    if (isDemoUrl(flight->url))
        co_return demoBytes(flight->url);
    const QUrl address(flight->url);
    if (std::optional<QByteArray> stored = co_await m_files->stored(address))
        co_return stored;
    if (!co_await m_downloads.acquire([flight] { return !flight->tickets.empty(); }))
        co_return std::nullopt;
    const DownloadSlot slot(m_downloads);
    co_return co_await m_files->fetch(address);
}

// With no resolver this throws a Demo PictureLoadException; the resolver's own exceptions pass up
// unchanged.
QByteArray PictureLoader::demoBytes(const QString &url) const
{
    if (!m_demo)
        throw PictureLoadException(PictureLoadException::Reason::Demo, url,
                                   QStringLiteral("No demo source answers %1").arg(url));
    return m_demo(url);
}

// Compares by pointer, not only by key: after evict a newer flight may hold the same key, and an
// older flight that ends must not remove it.
bool PictureLoader::isCurrent(const Flight &flight) const
{
    const auto found = m_flights.constFind(flight.key);
    return found != m_flights.cend() && found->get() == &flight;
}

void PictureLoader::finish(const std::shared_ptr<Flight> &flight, const QImage &image)
{
    // E.g. a flight joined at generation 0, with clearMemory called once before it ends, finds 1
    // here and skips the insert; its waiters still get the image.
    if (flight->memoryGeneration == m_memoryGeneration && flight->evictions == m_evictions.value(flight->url))
        m_memory->insert(flight->url, flight->box, flight->fit, image);
    forget(flight);
    // std::exchange empties the list before settling, so a later leave on this flight finds
    // nothing.
    for (const auto &ticket : std::exchange(flight->tickets, {}))
        ticket->settleWithImage(image);
}

void PictureLoader::fail(const std::shared_ptr<Flight> &flight, std::exception_ptr failure)
{
    // Same order as finish: forgotten first, then every waiter receives the same exception_ptr.
    forget(flight);
    for (const auto &ticket : std::exchange(flight->tickets, {}))
        ticket->fail(failure);
}

void PictureLoader::forget(const std::shared_ptr<Flight> &flight)
{
    if (isCurrent(*flight))
        m_flights.remove(flight->key);
}

void PictureLoader::evict(const QString &url)
{
    m_memory->remove(url);
    if (!isDemoUrl(url))
        m_files->remove(QUrl(url));
    // The count only rises, and operator[] starts a new address at 0, so every flight started
    // before this call now differs from it in finish.
    ++m_evictions[url];
    // Loads already under way finish for those who wait on them; new ones start afresh.
    for (auto it = m_flights.begin(); it != m_flights.end();) {
        if ((*it)->url == url)
            it = m_flights.erase(it);
        else
            ++it;
    }
}

void PictureLoader::clearMemory()
{
    m_memory->clear();
    // Raising the generation makes every flight started before this call skip the memory insert in
    // finish.
    ++m_memoryGeneration;
}
