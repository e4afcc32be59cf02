#pragma once

#include <QCoroTask>
#include <QPixmap>
#include <QPointer>
#include <QUrl>
#include <QVariantAnimation>
#include <QWidget>

#include <memory>

class ProgressRing;
class HttpCancelToken;
class PictureLoader;

// A 48 × 48 picture loaded by address through the shared picture loader (so a picture already on
// screen comes from its caches, decoded off the window's thread), cropped to fill, with rounded
// corners; a light grey square with a progress ring while it loads and a broken-picture sign
// when it cannot be loaded. The picture fades in over 200 ms.
class ThumbnailView final : public QWidget
{
    Q_OBJECT
public:
    enum class State
    {
        loading,
        loaded,
        broken
    };

    static constexpr int side = 48;

    // Without a loader the picture cannot be had: the broken square.
    ThumbnailView(const QUrl &url, std::shared_ptr<PictureLoader> loader, QWidget *parent = nullptr);
    ~ThumbnailView() override;

    State state() const { return m_state; }
    const QUrl &url() const { return m_url; }
    const QPixmap &picture() const { return m_picture; }

Q_SIGNALS:
    void stateChanged(ThumbnailView::State state);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static QCoro::Task<> load(QPointer<ThumbnailView> self, std::shared_ptr<PictureLoader> loader,
                              QString url, int pixels, std::shared_ptr<HttpCancelToken> cancel);
    void showPicture(const QImage &image);
    void showBroken();
    void setState(State state);
    void paintBrokenSign(QPainter &painter) const;

    QUrl m_url;
    State m_state = State::loading;
    QPixmap m_picture;
    qreal m_opacity = 0.0;
    std::shared_ptr<HttpCancelToken> m_cancel;
    ProgressRing *m_ring;
    QVariantAnimation m_fadeIn;
};
