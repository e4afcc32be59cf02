#pragma once

#include <QByteArray>
#include <QImage>

// Writes JPEG files with every colour channel at full resolution (4:4:4). Qt's own writer always
// halves the chroma both ways (4:2:0), which smears the thin red and white edges of clinical
// pictures, so this one drives libjpeg itself. Safe on any thread.
class ImageJpegWriter
{
public:
    ImageJpegWriter() = delete;

    // `quality` from 1 to 100; transparency is not written (callers flatten it first). Throws
    // AppException when libjpeg fails.
    static QByteArray write(const QImage &image, int quality);
};
