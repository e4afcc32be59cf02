/*
 * Holds decoded slideshow pictures keyed by address and decoding box. keep sets the wanted set,
 * cancelling and dropping the rest and calling start for new ones. start either takes a picture
 * the loader already holds or spawns loadInto, whose callback reaches finish only while the cache
 * still exists. finish records the result and emits settled. Each entry's cancel token both stops
 * its load and marks which load may still write to it.
 */
#include "features/media/presentation/widgets/slideshow_picture_cache.h"

#include "core/http/http_cancel_token.h"
#include "core/images/picture_load_exception.h"
#include "core/images/picture_loader.h"
#include "core/utils/guarded_zone.h"

#include <QPointer>

#include <functional>

namespace {

using Done = std::function<void(const QImage &image, const QString &failure)>;

// Cancellation ends quietly. Any other error becomes a message, and a null image with no error is
// turned into a failure, so it is never taken as ready.
QCoro::Task<> loadInto(std::shared_ptr<PictureLoader> loader, QString url, QSize box,
                       std::shared_ptr<HttpCancelToken> cancel, Done done)
{
    QImage image;
    QString failure;
    try {
        image = co_await loader->load(url, box, PictureFit::Contain, cancel);
    } catch (const PictureLoadException &error) {
        if (error.reason() == PictureLoadException::Reason::Cancelled)
            co_return;
        failure = error.toString();
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    // A result that arrives after its token was cancelled is dropped, so an entry that was let go
    // is not written to.
    if (!cancel->isCancelled())
        done(image, failure.isEmpty() && image.isNull() ? QStringLiteral("Image illisible") : failure);
}

} // namespace

QString SlideshowPictureCache::Request::toString() const
{
    return QStringLiteral("Request(url: %1, box: %2x%3)").arg(url).arg(box.width()).arg(box.height());
}

SlideshowPictureCache::SlideshowPictureCache(std::shared_ptr<PictureLoader> loader, QObject *parent)
    : QObject(parent)
    , m_loader(std::move(loader))
{}

// Outstanding loads are cancelled; the QPointer in each callback covers results that still come
// back later.
SlideshowPictureCache::~SlideshowPictureCache()
{
    for (const Entry &entry : std::as_const(m_entries)) {
        if (entry.cancel)
            entry.cancel->cancel();
    }
}

// Two passes: first drop every entry not asked for, cancelling its load, then start the ones
// missing. Empty addresses are skipped, and a request repeated in the list is started once.
void SlideshowPictureCache::keep(const QList<Request> &requests)
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (requests.contains(it.key())) {
            ++it;
            continue;
        }
        if (it->cancel)
            it->cancel->cancel();
        it = m_entries.erase(it);
    }
    for (const Request &request : requests) {
        if (!request.url.isEmpty() && !m_entries.contains(request))
            start(request);
    }
}

void SlideshowPictureCache::start(const Request &request)
{
    Entry &entry = m_entries[request];
    // A picture the loader already holds is ready at once without emitting settled, so callers can
    // read its state right after keep.
    if (const std::optional<QImage> decoded = m_loader->cached(request.url, request.box)) {
        entry.status = Status::ready;
        entry.image = *decoded;
        return;
    }
    entry.status = Status::loading;
    entry.cancel = std::make_shared<HttpCancelToken>();
    const QPointer<SlideshowPictureCache> self(this);
    const std::shared_ptr<HttpCancelToken> cancel = entry.cancel;
    GuardedZone::spawn(loadInto(m_loader, request.url, request.box, cancel,
                                [self, request, cancel](const QImage &image, const QString &failure) {
                                    if (self)
                                        self->finish(request, cancel, image, failure);
                                }));
}

// Tokens are compared and not just looked up, so a load started before a reload cannot overwrite
// the entry of the newer load.
void SlideshowPictureCache::finish(const Request &request, const std::shared_ptr<HttpCancelToken> &cancel,
                                   const QImage &image, const QString &failure)
{
    const auto found = m_entries.find(request);
    if (found == m_entries.end() || found->cancel != cancel)
        return; // let go, or asked for again meanwhile
    found->cancel.reset();
    found->status = failure.isEmpty() ? Status::ready : Status::failed;
    found->image = image;
    found->failure = failure;
    Q_EMIT settled(request.url);
}

SlideshowPictureCache::Status SlideshowPictureCache::status(const Request &request) const
{
    const auto found = m_entries.constFind(request);
    return found == m_entries.cend() ? Status::absent : found->status;
}

std::optional<QImage> SlideshowPictureCache::image(const Request &request) const
{
    const auto found = m_entries.constFind(request);
    if (found == m_entries.cend() || found->status != Status::ready)
        return std::nullopt;
    return found->image;
}

QString SlideshowPictureCache::failure(const Request &request) const
{
    const auto found = m_entries.constFind(request);
    return found == m_entries.cend() ? QString() : found->failure;
}

// Only addresses the cache holds are fetched again, each at the same boxes. They are gathered
// first and started after the loop, because start inserts into m_entries while it is being
// iterated.
void SlideshowPictureCache::reload(const QStringList &urls)
{
    QList<Request> again;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (!urls.contains(it.key().url)) {
            ++it;
            continue;
        }
        if (it->cancel)
            it->cancel->cancel();
        again.append(it.key());
        it = m_entries.erase(it);
    }
    for (const Request &request : std::as_const(again))
        start(request);
}
