#pragma once

#include "features/media/domain/entities/media_entity.h"
#include "features/media/presentation/widgets/slideshow_picture_cache.h"
#include "features/media/presentation/widgets/slideshow_zoom.h"

#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class LoadMediaImageBytesUseCase;
class PictureLoader;
class ProgressRing;
class QLabel;
class QPushButton;

// The slideshow's page area: one item at a time on black. A media shows its preview rendition
// fitted to the view, decoded at the view's size in device pixels; while it loads, its thumbnail
// under a light veil with a ring; when it fails, the thumbnail under a dark veil with
// "Erreur de chargement" and "Réessayer". A pending camera picture is a ring on black. The
// wheel, Ctrl+wheel and zoomBy() zoom around the pointer, a drag moves a zoomed picture and a
// double click goes between fitted and 100 %. Moving to another item cross-fades in 250 ms and
// fits the picture again. The previews of the neighbouring items are decoded ahead.
class SlideshowPageView final : public QWidget
{
    Q_OBJECT
public:
    struct Renditions
    {
        QString preview;
        QString thumbnail;
    };
    using RenditionsOf = std::function<Renditions(const MediaEntity &media)>;

    enum class PageState
    {
        none,
        pending,
        loading,
        ready,
        failed
    };

    static inline const QString failureText = QStringLiteral("Erreur de chargement");
    static inline const QString retryText = QStringLiteral("Réessayer");
    static constexpr int fadeInMilliseconds = 100;

    SlideshowPageView(std::shared_ptr<PictureLoader> loader,
                      std::shared_ptr<LoadMediaImageBytesUseCase> pictures, RenditionsOf renditions,
                      QWidget *parent = nullptr);

    void setItems(const QList<MediaEntity> &medias, int pendingCount);
    int itemCount() const { return m_pendingCount + int(m_medias.size()); }

    // The item shown.
    int currentPage() const { return m_page; }
    void animateToPage(int page);
    void jumpToPage(int page);
    bool isMoving() const { return m_transition.state() == QAbstractAnimation::Running; }

    // Around the pointer when it is over the view, else around the middle.
    void zoomBy(qreal factor);
    const SlideshowZoom &zoom() const { return m_zoom; }
    PageState pageState() const;
    // The box previews are decoded at: the view's size in device pixels.
    QSize previewBox() const;
    QPushButton *retryButton() const { return m_retry; }

Q_SIGNALS:
    void currentPageChanged(int page);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void showPage(int page, bool animate);
    std::optional<MediaEntity> mediaAt(int page) const;
    std::optional<Renditions> renditionsAt(int page) const;
    PageState stateOf(int page) const;
    // The current page and its neighbours' previews, the current one's thumbnail and full size.
    void requestPictures();
    void startPicture();
    void onSettled(const QString &url);
    void retry();
    void updateOverlays();
    void setZoom(const SlideshowZoom &zoom);
    void resetZoom();
    // The sharpest picture of the page that is had: the stored size, else the view's.
    std::optional<QImage> pictureOf(int page) const;
    std::optional<QImage> thumbnailOf(int page) const;
    QSizeF fittedSize(const QImage &picture) const;
    QPointF zoomAnchor() const;
    void paintPage(QPainter &painter, int page, qreal opacity) const;
    void paintFitted(QPainter &painter, const QImage &picture, const QColor &veil) const;

    std::shared_ptr<LoadMediaImageBytesUseCase> m_pictures;
    RenditionsOf m_renditions;
    SlideshowPictureCache *m_cache;
    QList<MediaEntity> m_medias;
    // The medias' addresses, one per media: working them out takes the signed-in user and the
    // server, far too much for every frame painted and every move of the mouse.
    QList<Renditions> m_urls;
    int m_pendingCount = 0;
    int m_page = 0;
    QString m_pageMediaId; // what the page showed: another media at the same index is another page
    int m_leavingPage = -1;
    QVariantAnimation m_transition;
    qreal m_progress = 1.0;
    QVariantAnimation m_fadeIn;
    qreal m_pictureOpacity = 1.0;
    bool m_pictureShown = false; // the current page's preview was drawn, or is fading in
    SlideshowZoom m_zoom;
    std::optional<QPointF> m_dragFrom;
    ProgressRing *m_ring;
    QWidget *m_failure;
    QPushButton *m_retry;
};
