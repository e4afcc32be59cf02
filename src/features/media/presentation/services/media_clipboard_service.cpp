#include "features/media/presentation/services/media_clipboard_service.h"

#include <QBuffer>
#include <QClipboard>
#include <QCoroFuture>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QtConcurrent>

QImage MediaClipboardService::decode(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "JPEG");
    reader.setAutoTransform(true);
    return reader.read();
}

QMimeData *MediaClipboardService::mimeDataFor(const QByteArray &bytes, const QImage &decoded)
{
    auto *data = new QMimeData;
    // The bitmap first: setImageData must not be the last word on "image/jpeg". Qt renders a
    // bitmap into other image types only for types that carry no bytes of their own, so the
    // JPEG entry below stays the file as it is.
    if (!decoded.isNull())
        data->setImageData(decoded);
    data->setData(jpegMimeType, bytes);
#ifdef Q_OS_WIN
    data->setData(windowsJfifMimeType, bytes);
#endif
    return data;
}

QCoro::Task<> MediaClipboardService::copyJpeg(QByteArray bytes)
{
    // A full-size picture takes a moment to decode: keep the window (and its progress ring) alive.
    const QImage decoded = co_await QtConcurrent::run(&MediaClipboardService::decode, bytes);
    QGuiApplication::clipboard()->setMimeData(mimeDataFor(bytes, decoded));
}
