#pragma once

#include "core/images/picture_fit.h"

#include <QCoroTask>
#include <QImage>
#include <QString>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <exception>
#include <memory>

class HttpCancelToken;
class PictureLoader;
class ProgressRing;

// Shows the picture of an address through the shared picture loader, decoded at the view's own
// size in device pixels, never larger. It asks for the picture only once it is painted on screen
// and gives up a load it no longer shows (hidden, scrolled out of sight, given another address),
// so a grid of two thousand thumbnails loads what is looked at. A light grey placeholder while
// it loads (a progress ring after a short moment), a broken-picture sign when it cannot be had.
class PictureView final : public QWidget
{
    Q_OBJECT
public:
    enum class State
    {
        Empty,   // no address
        Pending, // an address, waiting to be on screen
        Loading,
        Loaded,
        Broken,
    };

    explicit PictureView(std::shared_ptr<PictureLoader> loader, QWidget *parent = nullptr);
    ~PictureView() override;

    // Replaces the picture; a result still on its way for the previous address is ignored.
    void setUrl(const QString &url);
    const QString &url() const { return m_url; }

    // Cover crops to fill (square thumbnails); Contain shows the whole picture, centred.
    void setFit(PictureFit fit);
    PictureFit fit() const { return m_fit; }
    void setCornerRadius(qreal radius);
    qreal cornerRadius() const { return m_cornerRadius; }
    // 0 shows the picture at once.
    void setFadeInDuration(int milliseconds);

    State state() const { return m_state; }
    // The decoded picture when loaded.
    const QImage &picture() const { return m_picture; }
    // Why the picture is broken (a PictureLoadException), null otherwise.
    const std::exception_ptr &failure() const { return m_failure; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void stateChanged(PictureView::State state);

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct Delivery;
    static QCoro::Task<> deliver(std::shared_ptr<PictureLoader> loader, Delivery delivery);

    QSize pixelBox() const;
    void startLoading();
    void stopLoading();
    void checkStillShown();
    void showPicture(const QImage &image, QSize box, bool fade);
    void showBroken(std::exception_ptr failure);
    void setState(State state);
    void paintPicture(QPainter &painter) const;
    void paintBrokenSign(QPainter &painter) const;

    std::shared_ptr<PictureLoader> m_loader;
    QString m_url;
    PictureFit m_fit = PictureFit::Cover;
    qreal m_cornerRadius = 0;
    State m_state = State::Empty;
    QImage m_picture;
    QSize m_pictureBox;            // the box the shown picture was decoded for
    bool m_pictureReduced = false; // smaller than stored: a larger view deserves a sharper one
    std::exception_ptr m_failure;
    quint64 m_generation = 0; // the most recent request wins
    std::shared_ptr<HttpCancelToken> m_cancel;
    qreal m_opacity = 1.0;
    QVariantAnimation m_fadeIn;
    QTimer m_ringDelay;
    QTimer m_sightCheck;
    ProgressRing *m_ring;
};
