#pragma once

#include "features/media/domain/entities/media_group_model.h"

#include <QAbstractScrollArea>
#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QPixmap>
#include <QSet>
#include <QTimer>

#include <functional>
#include <memory>

class HttpCancelToken;
class PictureLoader;
class QVariantAnimation;

// A patient's pictures by day: a header per day ("lundi 05 février 2024"), then square tiles,
// the pending camera pictures first. Everything is painted by this one view and a thumbnail is
// asked for only when its tile is on screen, decoded at tile size, so a patient with thousands
// of pictures opens at once and scrolls smoothly. A thumbnail on its way shows a progress ring
// on a grey square, then fades in; one timer drives every ring and fade, and only while one
// is on screen.
class MediaGridView final : public QAbstractScrollArea
{
    Q_OBJECT
public:
    using UrlOf = std::function<QString(const MediaEntity &media)>;

    static constexpr int minCell = 128;
    static constexpr int gap = 8;

    MediaGridView(std::shared_ptr<PictureLoader> loader, UrlOf thumbnailUrl, QWidget *parent = nullptr);
    ~MediaGridView() override;

    // Groups newest day first; pending items per day come first in their day's grid.
    void setContent(const QList<MediaGroupModel> &groups, const QHash<QDate, int> &pendingByDay);
    void setSelection(bool selectionMode, const QList<MediaEntity> &selected);

    const QList<MediaGroupModel> &groups() const { return m_groups; }
    // The group of a day, or -1.
    int indexOfDay(const QDate &day) const;
    void scrollToGroup(int index);
    bool isAtTop() const;
    // In viewport coordinates; empty when the media is not laid out.
    QRect tileRect(const QString &mediaId) const;
    // The media the keyboard is on; empty when none.
    const QString &keyboardMediaId() const { return m_keyboardMediaId; }
    // Thumbnails asked for so far (the benchmark reads it).
    int thumbnailRequests() const { return m_requests; }
    // Why the media's thumbnail could not be shown; empty unless its tile shows "Erreur".
    QString thumbnailError(const MediaEntity &media) const;
    // Whether the media's tile waits for its thumbnail, showing a progress ring.
    bool isLoading(const QString &mediaId) const;
    // How far the media's thumbnail has faded in: 0 until it has arrived, 1 once fully shown.
    qreal fadeProgress(const QString &mediaId) const;
    // Whether rings turn or thumbnails fade on screen: the view repaints by itself only then.
    bool isAnimating() const { return m_frames.isActive(); }

    static QString dayTitle(const QDate &day);
    static QString timeText(const QDateTime &date);

Q_SIGNALS:
    void mediaClicked(const MediaEntity &media);
    void mediaMenuRequested(const MediaEntity &media, const QPoint &globalPosition);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    // Arrows move the keyboard's tile, Enter and Space click it, the menu key opens its menu.
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct Tile
    {
        QRect rect;     // content coordinates
        int media = -1; // index in its group's medias; -1 for a pending item
    };
    struct GroupLayout
    {
        QRect header;
        QList<Tile> tiles;
        int top = 0;
    };

    void relayout();
    const MediaEntity *mediaAt(const QPoint &viewportPoint) const;
    // The media tiles in reading order, as (group, tile) positions in the layout.
    QList<QPair<int, int>> mediaTiles() const;
    void moveKeyboardTile(int step);
    // What a drag of the tile shows under the pointer: its thumbnail, 120 × 120, rounded.
    QPixmap dragPixmap(const MediaEntity &media) const;
    void requestThumbnail(const QString &url, int side);
    void cancelInvisibleRequests();
    QRect visibleContent() const;
    QSize decodeSize() const;
    const MediaEntity *mediaWithId(const QString &mediaId) const;
    // The picture's opacity now; starts its fade the first time it is drawn.
    qreal fadeOpacity(const QString &url);
    // What the next frame changes, in viewport coordinates: rings and fading thumbnails on screen.
    QRegion animatedRegion() const;
    void nextFrame();

    std::shared_ptr<PictureLoader> m_loader;
    UrlOf m_thumbnailUrl;
    QList<MediaGroupModel> m_groups;
    QHash<QDate, int> m_pending;
    QList<GroupLayout> m_layout;
    int m_contentHeight = 0;
    int m_cellSide = minCell;
    int m_columns = 1;
    bool m_selectionMode = false;
    QSet<QString> m_selected;
    QHash<QString, std::shared_ptr<HttpCancelToken>> m_inFlight;
    QHash<QString, QString> m_failed; // address -> error text
    QString m_keyboardMediaId;        // the tile the keyboard is on
    QPoint m_pressPosition;
    bool m_pressed = false;
    int m_requests = 0;
    QVariantAnimation *m_scroll;
    // Thumbnails that arrived and are fading in: address -> start on m_clock, -1 until first drawn.
    QHash<QString, qint64> m_fades;
    QElapsedTimer m_clock;
    QTimer m_frames;
};
