#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

class QImage;
class QMimeData;

// Puts a picture on the system clipboard exactly as the server keeps it.
class MediaClipboardService
{
public:
    static inline const QString jpegMimeType = QStringLiteral("image/jpeg");
    // The clipboard format that Windows programs look for when they paste a JPEG file's bytes.
    static inline const QString windowsJfifMimeType =
        QStringLiteral("application/x-qt-windows-mime;value=\"JFIF\"");

    // One clipboard item with the bytes unchanged as "image/jpeg" (and as "JFIF" on Windows),
    // plus the decoded picture for programs that only paste bitmaps. The decoding runs on a
    // worker thread; the clipboard is written on the caller's thread.
    QCoro::Task<> copyJpeg(QByteArray bytes);

    // The item copyJpeg puts on the clipboard once `bytes` is decoded (null image when it cannot be).
    static QMimeData *mimeDataFor(const QByteArray &bytes, const QImage &decoded);
    // The picture as programs that paste bitmaps should show it: upright, as its EXIF says.
    static QImage decode(const QByteArray &bytes);
};
