#pragma once

#include <QByteArray>

class QImage;

// The simulator's pictures are JPEG files like a camera's, at one quality.
namespace JpegEncoding {
QByteArray encode(const QImage &image);
}
