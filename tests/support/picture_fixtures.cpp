/*
 * Small picture helpers for tests. jpegOf encodes an image as JPEG in memory, nearColour compares
 * two colours channel by channel, and loopbackPictureLoader builds a PictureLoader from a fresh
 * HTTP client, a file cache in the given folder and a decoded-picture cache.
 */
#include "support/picture_fixtures.h"

#include "core/http/http_client.h"
#include "core/images/decoded_picture_cache.h"
#include "core/images/picture_file_cache.h"
#include "core/images/picture_loader.h"
#include "core/utils/app_exception.h"

#include <QBuffer>

#include <cstdlib>

QByteArray jpegOf(const QImage &image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return bytes;
}

bool nearColour(QColor actual, QColor expected, int tolerance)
{
    // The test is strictly below: with a tolerance of 10, a channel 9 off passes and one 10 off
    // fails.
    return std::abs(actual.red() - expected.red()) < tolerance &&
           std::abs(actual.green() - expected.green()) < tolerance &&
           std::abs(actual.blue() - expected.blue()) < tolerance;
}

std::shared_ptr<PictureLoader> loopbackPictureLoader(const QString &folder, HttpTimeouts timeouts)
{
    const auto http = std::make_shared<HttpClient>(timeouts, std::vector<std::shared_ptr<HttpInterceptor>>());
    return std::make_shared<PictureLoader>(
        std::make_shared<PictureFileCache>(http, folder), std::make_shared<DecodedPictureCache>(),
        [](const QString &) -> QByteArray { throw AppException(QStringLiteral("No demo source here")); });
}
