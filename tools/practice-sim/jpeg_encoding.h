#pragma once

#include <QByteArray>

class QImage;

// The simulator's pictures are JPEG files like a camera's, at one quality.
namespace JpegEncoding {
QByteArray encode(const QImage &image);
// `jpeg` grown to `size` bytes (up to 3 more when it is within 4 bytes of it) with comment
// segments right after its start marker, so that it decodes as before; unchanged when it is
// already that big. Lets a test hand over pictures as heavy as a camera's.
QByteArray padTo(QByteArray jpeg, qint64 size);
} // namespace JpegEncoding
