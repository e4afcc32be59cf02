/*
 * Keeps decoded images in a QCache keyed by address, box and fit, each costed at its byte size so
 * the cache drops entries past the budget; lookups by address alone scan every key.
 */
#include "core/images/decoded_picture_cache.h"

DecodedPictureCache::DecodedPictureCache(qint64 budgetBytes)
    : m_images(budgetBytes)
{}

std::optional<QImage> DecodedPictureCache::find(const QString &url, QSize box, PictureFit fit) const
{
    if (const QImage *image = m_images.object(Key{url, box, fit}))
        return *image;
    return std::nullopt;
}

void DecodedPictureCache::insert(const QString &url, QSize box, PictureFit fit, const QImage &image)
{
    // A null image is never stored, so a found image is never null.
    if (image.isNull())
        return;
    // QCache deletes the copy itself when it does not fit.
    m_images.insert(Key{url, box, fit}, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes()));
}

void DecodedPictureCache::remove(const QString &url)
{
    // One address can have an entry per box and fit, so every key is checked.
    const QList<Key> keys = m_images.keys();
    for (const Key &key : keys) {
        if (key.url == url)
            m_images.remove(key);
    }
}

void DecodedPictureCache::clear()
{
    m_images.clear();
}

bool DecodedPictureCache::contains(const QString &url) const
{
    const QList<Key> keys = m_images.keys();
    return std::any_of(keys.begin(), keys.end(), [&url](const Key &key) { return key.url == url; });
}
