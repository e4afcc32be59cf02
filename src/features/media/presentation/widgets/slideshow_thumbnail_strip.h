#pragma once

#include "features/media/domain/entities/media_entity.h"

#include <QHash>
#include <QList>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class PictureLoader;
class SlideshowScrollButton;
class SlideshowThumbnailFrame;

// The row of thumbnails under the slideshow, one per item (the pending camera pictures first).
// Centred when they fit; otherwise it scrolls sideways (the wheel too), with a round button at
// each end while there is more that way. Only the thumbnails on screen exist as widgets, so a
// patient with thousands of pictures costs a screenful.
class SlideshowThumbnailStrip final : public QWidget
{
    Q_OBJECT
public:
    using UrlOf = std::function<QString(const MediaEntity &media)>;

    static constexpr int thumbnailSide = 80;
    static constexpr int spacing = 8;
    static inline const QString scrollLeftText = QStringLiteral("Défiler vers la gauche");
    static inline const QString scrollRightText = QStringLiteral("Défiler vers la droite");

    SlideshowThumbnailStrip(std::shared_ptr<PictureLoader> loader, UrlOf thumbnailUrl,
                            QWidget *parent = nullptr);

    void setItems(const QList<MediaEntity> &medias, int pendingCount);
    void setCurrentIndex(int index);
    // Brings the item to the middle when the strip scrolls: at once, or in 300 ms; a strip not
    // shown jumps there once it shows.
    void jumpToIndex(int index);
    void scrollToIndex(int index);

    static bool overflows(int count, int side, int width);
    // Where the strip scrolls to show the item: clamped into [0, maxOffset].
    static qreal scrollTarget(int index, int side, qreal viewportWidth, qreal maxOffset);

    int itemCount() const { return m_pendingCount + int(m_medias.size()); }
    bool isOverflowing() const;
    qreal offset() const { return m_offset; }
    qreal maxOffset() const;
    // The thumbnail of an item when it is on screen, else null.
    SlideshowThumbnailFrame *thumbnailAt(int index) const;
    SlideshowScrollButton *scrollLeftButton() const { return m_left; }
    SlideshowScrollButton *scrollRightButton() const { return m_right; }

Q_SIGNALS:
    void thumbnailClicked(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void setOffset(qreal offset);
    void animateTo(qreal offset, int milliseconds, QEasingCurve::Type easing);
    // The thumbnails on screen made, moved or let go.
    void placeThumbnails();
    void clearThumbnails();
    SlideshowThumbnailFrame *makeThumbnail(int index);
    int left(int index) const;
    void updateScrollButtons();

    std::shared_ptr<PictureLoader> m_loader;
    UrlOf m_thumbnailUrl;
    QList<MediaEntity> m_medias;
    int m_pendingCount = 0;
    int m_current = 0;
    qreal m_offset = 0;
    std::optional<int> m_pendingJump; // asked for while hidden
    QHash<int, SlideshowThumbnailFrame *> m_shown;
    QVariantAnimation m_scroll;
    SlideshowScrollButton *m_left;
    SlideshowScrollButton *m_right;
};
