#pragma once

#include <QPixmap>
#include <QPointer>
#include <QUrl>
#include <QVariantAnimation>
#include <QWidget>

class ProgressRing;
class QNetworkAccessManager;
class QNetworkReply;

// A 48 × 48 picture loaded from an address (http, https, file), cropped to fill, with rounded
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

    ThumbnailView(const QUrl &url, QNetworkAccessManager *network, QWidget *parent = nullptr);
    ~ThumbnailView() override;

    State state() const { return m_state; }
    const QUrl &url() const { return m_url; }
    const QPixmap &picture() const { return m_picture; }

Q_SIGNALS:
    void stateChanged(ThumbnailView::State state);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void onReplyFinished();
    void showPicture(const QImage &image);
    void showBroken();
    void setState(State state);
    void paintBrokenSign(QPainter &painter) const;

    QUrl m_url;
    State m_state = State::loading;
    QPixmap m_picture;
    qreal m_opacity = 0.0;
    QPointer<QNetworkReply> m_reply;
    ProgressRing *m_ring;
    QVariantAnimation m_fadeIn;
};
