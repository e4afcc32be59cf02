/*
 * Helpers for image editor tests. They draw a synthetic scene, compare two pictures pixel by
 * pixel, read the frame sampling bytes and quantisation tables out of a JPEG byte stream, find
 * buttons by accessible name and send mouse drags. ImageEditorHarness owns a window that holds an
 * ImageEditorWidget and a ToastHost. It records the editor's complete and close callbacks in its
 * public calls and delivered lists. A test builds the harness, waits with waitLoaded, then clicks
 * buttons on the editor's current screen and reads the error toasts.
 */
#include "support/image_editor_fixtures.h"

#include "core/image_editor/image_editor_widget.h"
#include "core/presentation/widgets/error_toast.h"
#include "core/presentation/widgets/toast_host.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

// Every shape is placed in fractions of the width and height, so it lands at the same relative
// spot at any size. Both radii of the disc are 0.12 × width, so it stays circular whatever the
// aspect ratio.
QImage editorSampleScene(QSize size)
{
    QImage scene(size, QImage::Format_RGB32);
    QPainter painter(&scene);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(30, 60, 160));
    gradient.setColorAt(1, QColor(230, 200, 60));
    painter.fillRect(scene.rect(), gradient);
    const double w = size.width();
    const double h = size.height();
    painter.fillRect(QRectF(0.1 * w, 0.1 * h, 0.3 * w, 0.25 * h), QColor(200, 30, 30));
    painter.fillRect(QRectF(0.8 * w, 0.05 * h, 0.15 * w, 0.5 * h), QColor(20, 160, 60));
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(0.6 * w, 0.7 * h), 0.12 * w, 0.12 * w);
    painter.fillRect(QRectF(0.02 * w, 0.85 * h, 0.3 * w, 0.1 * h), Qt::black);
    return scene;
}

PictureDifference pictureDifference(const QImage &first, const QImage &second, int far)
{
    // Different sizes or a null first picture give the worst possible result: mean 255 and every
    // pixel far. The comparison then fails instead of reading out of range.
    if (first.size() != second.size() || first.isNull())
        return {255, 1};
    // Both pictures are converted to one 32-bit layout so that each scan line can be read as QRgb
    // values; alpha takes no part below.
    const QImage a = first.convertToFormat(QImage::Format_ARGB32);
    const QImage b = second.convertToFormat(QImage::Format_ARGB32);
    double total = 0;
    qint64 farCount = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *lineA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lineB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int red = std::abs(qRed(lineA[x]) - qRed(lineB[x]));
            const int green = std::abs(qGreen(lineA[x]) - qGreen(lineB[x]));
            const int blue = std::abs(qBlue(lineA[x]) - qBlue(lineB[x]));
            // Each pixel adds the mean of its three channel differences: a difference of (30, 0,
            // 0) adds 10 to the total.
            total += (red + green + blue) / 3.0;
            // A pixel is far when its largest channel difference exceeds far. With the default of
            // 48, (30, 0, 0) is not far and (0, 60, 0) is.
            if (std::max({red, green, blue}) > far)
                ++farCount;
        }
    }
    const double pixels = double(a.width()) * a.height();
    // Both results are averages per pixel, so farShare lies between 0 and 1.
    return {total / pixels, farCount / pixels};
}

JpegMarkers jpegMarkers(const QByteArray &jpeg)
{
    JpegMarkers markers;
    // Reads past the end give 0, and 0 is not 0xFF, so a truncated stream ends the walk instead of
    // reading out of range.
    const auto byte = [&](qsizetype at) { return at < jpeg.size() ? int(quint8(jpeg.at(at))) : 0; };
    qsizetype at = 2; // after the start of image
    // Each segment is 0xFF, a marker byte, then a big-endian length that counts its own two bytes
    // but not the marker.
    while (at + 4 <= jpeg.size() && byte(at) == 0xFF) {
        const int marker = byte(at + 1);
        const int length = byte(at + 2) << 8 | byte(at + 3);
        const qsizetype body = at + 4;
        if (marker == 0xDA) // the scan: no more headers
            break;
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            // A frame header body holds precision (1 byte), then height and width (2 bytes each),
            // then the component count at offset 5. After that come three bytes per component:
            // identifier, sampling byte, table number.
            const int components = byte(body + 5);
            for (int c = 0; c < components; ++c)
                markers.sampling.append(byte(body + 6 + c * 3 + 1));
        } else if (marker == 0xDB) {
            qsizetype table = body;
            // A quantisation segment may hold several tables. Each table starts with a byte whose
            // high nibble selects 16-bit entries, then has 64 entries. Example: a segment at 2
            // with length 67 ends at 71, and one 8-bit table starting at 6 takes 65 bytes, so the
            // loop stops at 71.
            while (table < at + 2 + length) {
                const bool wide = byte(table) >> 4;
                for (int i = 0; i < 64; ++i)
                    markers.quantisers.append(wide ? (byte(table + 1 + 2 * i) << 8 | byte(table + 2 + 2 * i))
                                                   : byte(table + 1 + i));
                table += 1 + (wide ? 128 : 64);
            }
        }
        // Steps over the marker's two bytes plus the length.
        at += 2 + length;
    }
    return markers;
}

// findChildren searches every descendant, and the first match in that order wins. isVisibleTo
// judges visibility relative to root, so a button under a hidden widget inside root is skipped.
QAbstractButton *buttonNamed(QWidget *root, const QString &name)
{
    const QList<QAbstractButton *> buttons = root->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        if (button->accessibleName() == name && button->isVisibleTo(root))
            return button;
    }
    return nullptr;
}

void dragOn(QWidget *target, QPointF from, QPointF to, int steps)
{
    // The events go synchronously to the target through sendEvent, so no window hit-testing takes
    // place. The global positions come from mapToGlobal.
    const auto send = [target](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // The moves are evenly spaced and the last one lands exactly on to. From (0, 0) to (60, 30) in
    // 6 steps gives (10, 5), (20, 10) … (60, 30). With 0 steps only the press and the release are
    // sent.
    for (int step = 1; step <= steps; ++step)
        send(QEvent::MouseMove, from + (to - from) * step / steps, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

ImageEditorHarness::ImageEditorHarness(const QByteArray &bytes)
    : m_window(std::make_unique<QWidget>())
{
    m_window->resize(1280, 720);
    auto *column = new QVBoxLayout(m_window.get());
    column->setContentsMargins(0, 0, 0, 0);
    // Adding the editor to the layout makes it a child of the window, so m_window deletes it. Its
    // callbacks capture this, which stays valid for as long as the harness owns that window.
    m_editor = new ImageEditorWidget(
        bytes,
        [this](QByteArray edited) {
            calls.append(QStringLiteral("complete"));
            delivered.append(edited);
        },
        [this] { calls.append(QStringLiteral("close")); });
    column->addWidget(m_editor);
    // Parented to the window, so it is deleted together with it; errorToasts reads its toasts.
    m_toasts = new ToastHost(m_window.get());
    m_window->show();
    // The result of the wait is ignored: a window that never becomes active does not make
    // construction fail.
    QApplication::setActiveWindow(m_window.get());
    (void)QTest::qWaitForWindowActive(m_window.get());
}

ImageEditorHarness::~ImageEditorHarness() = default;

bool ImageEditorHarness::waitLoaded() const
{
    // qWaitFor processes events while it polls, so decoding can finish; it gives up after 10000
    // ms.
    return QTest::qWaitFor([this] { return m_editor->isLoaded(); }, 10000);
}

bool ImageEditorHarness::click(const QString &name) const
{
    // Only the current screen is searched, so a button with that name on another screen counts as
    // absent.
    QAbstractButton *button = buttonNamed(m_editor->currentScreen(), name);
    if (!button || !button->isEnabled())
        return false;
    button->click();
    return true;
}

QStringList ImageEditorHarness::errorToasts() const
{
    QStringList texts;
    for (const QWidget *toast : m_toasts->toasts()) {
        // The cast skips every toast that is not an ErrorToast.
        if (const auto *error = qobject_cast<const ErrorToast *>(toast))
            texts.append(error->copyText());
    }
    return texts;
}
