#pragma once

#include "core/http/http_timeouts.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

#include <memory>

class PictureLoader;

// Real JPEG bytes of `image`.
QByteArray jpegOf(const QImage &image, int quality = 92);
// A colour read back from the screen or a decoded JPEG, within `tolerance` on each channel.
bool nearColour(QColor actual, QColor expected, int tolerance);
// The picture loader of the client with its files in `folder`, for pictures served on loopback;
// it has no demo source.
std::shared_ptr<PictureLoader> loopbackPictureLoader(const QString &folder, HttpTimeouts timeouts);
