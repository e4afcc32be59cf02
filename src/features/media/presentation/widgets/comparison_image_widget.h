#pragma once

#include "features/media/presentation/widgets/slideshow_zoom.h"

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

#include <memory>

class PictureLoader;
class ProgressRing;
class QGraphicsOpacityEffect;
class QToolButton;

// One picture of a comparison: its preview fitted to the cell (the thumbnail under a veil while
// it loads or when it cannot be had), zoomed with the wheel and moved by dragging. Under the
// pointer a "Retouche" button slides in to edit the picture for this comparison only.
class ComparisonImageWidget final : public QWidget
{
    Q_OBJECT
public:
    enum class State
    {
        loading,
        loaded,
        failed
    };

    static inline const QString retouchText = QStringLiteral("Retouche");
    // Decoded larger than the screen needs: the export draws the page at print resolution.
    static constexpr QSize previewBox{2560, 2560};

    ComparisonImageWidget(std::shared_ptr<PictureLoader> loader, QString thumbnailUrl, QString previewUrl,
                          QWidget *parent = nullptr);

    State state() const { return m_state; }
    // While the page is drawn for export: nothing but the picture.
    void setCapturing(bool capturing);
    bool isCapturing() const { return m_capturing; }
    const SlideshowZoom &zoom() const { return m_zoom; }
    // The edited picture shown in place of the preview once it is decoded, off the window's
    // thread; bytes that are not a picture leave the cell as it is.
    QCoro::Task<> setRetouchedBytes(QByteArray bytes);
    bool isRetouched() const { return !m_retouched.isEmpty(); }
    const QImage &picture() const { return m_picture; }
    QToolButton *retouchButton() const { return m_retouch; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    static QCoro::Task<> load(QPointer<ComparisonImageWidget> self, std::shared_ptr<PictureLoader> loader,
                              QString thumbnailUrl, QString previewUrl);
    QCoro::Task<> retouch();
    void setState(State state);
    QSizeF fittedSize() const;
    void slideRetouch(bool in);
    void placeRetouch(qreal progress);

    QString m_previewUrl;
    State m_state = State::loading;
    QImage m_thumbnail;
    QImage m_picture;
    QByteArray m_retouched;
    SlideshowZoom m_zoom;
    QPointF m_dragFrom;
    bool m_capturing = false;
    qreal m_opacity = 1.0;
    QVariantAnimation m_fadeIn;
    QVariantAnimation m_slide;
    ProgressRing *m_ring;
    QToolButton *m_retouch;
    QGraphicsOpacityEffect *m_retouchOpacity;
};
