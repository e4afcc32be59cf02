#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

class ImageEditorWidget;
class QAbstractButton;
class QWidget;
class ToastHost;

// A scene without fine detail (a gradient, blocks of colour, a disc, a bar near one corner) so
// that renders of it at two resolutions can be compared pixel by pixel, and any turn, mirror or
// crop shows.
QImage editorSampleScene(QSize size);

// Mean difference per channel (0 to 255) between two pictures of the same size, and the share of
// pixels whose difference exceeds `far` on some channel.
struct PictureDifference
{
    double mean = 0;
    double farShare = 0;
};
PictureDifference pictureDifference(const QImage &first, const QImage &second, int far = 48);

// The sampling factors (horizontal × 16 + vertical) of each component of a JPEG's frame header,
// and every value of its quantisation tables.
struct JpegMarkers
{
    QList<int> sampling;
    QList<int> quantisers;
};
JpegMarkers jpegMarkers(const QByteArray &jpeg);

// The visible, enabled or not, button of `root` whose accessible name is `name`; null if none.
QAbstractButton *buttonNamed(QWidget *root, const QString &name);

// Sends a left-button drag straight to `target`, in `steps` moves.
void dragOn(QWidget *target, QPointF from, QPointF to, int steps = 6);

// An editor on `bytes` in a 1280 × 720 window of its own with a toast host, shown and active,
// recording what it calls back: "complete" and "close", in order, and the bytes delivered.
class ImageEditorHarness
{
public:
    explicit ImageEditorHarness(const QByteArray &bytes);
    ~ImageEditorHarness();

    ImageEditorWidget *editor() const { return m_editor; }
    QWidget *window() const { return m_window.get(); }
    // False when the picture was not decoded within ten seconds.
    bool waitLoaded() const;
    // Clicks the visible button of the current screen named `name`; false when there is none.
    bool click(const QString &name) const;
    // The texts of the error toasts on show.
    QStringList errorToasts() const;

    QStringList calls;
    QList<QByteArray> delivered;

private:
    std::unique_ptr<QWidget> m_window;
    ImageEditorWidget *m_editor;
    ToastHost *m_toasts;
};
