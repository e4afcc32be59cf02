#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class HttpCancelToken;
class PictureLoader;

// The pictures of the slideshow's pages, decoded through the shared picture loader (off the
// window's thread) at the sizes asked for. What is asked for stays decoded in memory, the page
// shown and its neighbours, so that the next arrow press paints at once; what is no longer asked
// for is let go and its load given up. A failed picture stays failed until it is reloaded.
class SlideshowPictureCache final : public QObject
{
    Q_OBJECT
public:
    // One picture at one decoding box (an empty box is the stored size).
    struct Request
    {
        QString url;
        QSize box;

        bool operator==(const Request &) const = default;
        QString toString() const;
    };

    enum class Status
    {
        absent,
        loading,
        ready,
        failed
    };

    explicit SlideshowPictureCache(std::shared_ptr<PictureLoader> loader, QObject *parent = nullptr);
    ~SlideshowPictureCache() override;

    // Keeps exactly these pictures, asking for those not had yet.
    void keep(const QList<Request> &requests);
    Status status(const Request &request) const;
    std::optional<QImage> image(const Request &request) const;
    // Why the picture could not be had; empty unless it failed.
    QString failure(const Request &request) const;
    // Forgets these addresses, failures included, and asks again for those still kept.
    void reload(const QStringList &urls);

Q_SIGNALS:
    // A picture arrived or failed.
    void settled(const QString &url);

private:
    struct Entry
    {
        Status status = Status::absent;
        QImage image;
        QString failure;
        std::shared_ptr<HttpCancelToken> cancel;
    };
    friend size_t qHash(const Request &request, size_t seed) noexcept
    {
        return qHashMulti(seed, request.url, request.box.width(), request.box.height());
    }

    void start(const Request &request);
    void finish(const Request &request, const std::shared_ptr<HttpCancelToken> &cancel, const QImage &image,
                const QString &failure);

    std::shared_ptr<PictureLoader> m_loader;
    QHash<Request, Entry> m_entries;
};
