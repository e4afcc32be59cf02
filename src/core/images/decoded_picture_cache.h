#pragma once

#include "core/images/picture_fit.h"

#include <QCache>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

// Decoded pictures in memory, by address, requested box and fit, within a budget of image bytes
// (the least recently used go first). Lives on the user-interface thread.
class DecodedPictureCache final
{
public:
    static constexpr qint64 defaultBudgetBytes = 256LL * 1024 * 1024;

    explicit DecodedPictureCache(qint64 budgetBytes = defaultBudgetBytes);

    std::optional<QImage> find(const QString &url, QSize box, PictureFit fit) const;
    // A picture larger than the whole budget is not kept.
    void insert(const QString &url, QSize box, PictureFit fit, const QImage &image);
    // Every box and fit of that address.
    void remove(const QString &url);
    void clear();

    bool contains(const QString &url) const;
    int count() const { return int(m_images.count()); }
    qint64 totalCost() const { return m_images.totalCost(); }
    qint64 budgetBytes() const { return m_images.maxCost(); }

private:
    struct Key
    {
        QString url;
        QSize box;
        PictureFit fit = PictureFit::Contain;

        bool operator==(const Key &) const = default;
    };
    friend size_t qHash(const Key &key, size_t seed) noexcept
    {
        return qHashMulti(seed, key.url, key.box.width(), key.box.height(), int(key.fit));
    }

    mutable QCache<Key, QImage> m_images;
};
