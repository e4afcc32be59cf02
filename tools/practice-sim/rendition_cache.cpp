/*
 * Turns stored pictures into JPEG previews and thumbnails and keeps each one on disk as
 * <key>.<kind>.jpg inside the cache folder. rendition serves a cached file when it is at least as
 * new as the source, and otherwise decodes, scales and encodes the picture through render, then
 * writes the result with QSaveFile. forget deletes both kinds for a key, for callers that change a
 * picture while keeping its key. Failing to write the cache is only logged.
 */
#include "rendition_cache.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>

#include "sim_log.h"

namespace {
// The side of the square box the rendition must fit in.
int boxSide(RenditionCache::Kind kind)
{
    return kind == RenditionCache::Kind::Preview ? 1280 : 256;
}

QString kindName(RenditionCache::Kind kind)
{
    return kind == RenditionCache::Kind::Preview ? QStringLiteral("preview") : QStringLiteral("thumbnail");
}
} // namespace

RenditionCache::RenditionCache(const QString &cacheFolder)
    : m_folder(cacheFolder)
{}

QByteArray RenditionCache::rendition(const QString &sourcePath, const QString &key, Kind kind,
                                     QString *problem) const
{
    const QString cached = cachePath(key, kind);
    const QFileInfo cachedInfo(cached);
    // A cached file older than the source is stale and is made again; one that cannot be opened
    // also falls through to a fresh render.
    if (cachedInfo.exists() && cachedInfo.lastModified() >= QFileInfo(sourcePath).lastModified()) {
        QFile file(cached);
        if (file.open(QIODevice::ReadOnly))
            return file.readAll();
    }

    // `problem` is filled by render only on failure, so it must not be null.
    const QByteArray jpeg = render(sourcePath, kind, problem);
    if (jpeg.isEmpty())
        return {};
    // A cache that cannot be written only costs time: the answer is still good.
    QSaveFile file(cached);
    if (!QDir().mkpath(m_folder) || !file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size() ||
        !file.commit())
        logProblem(QStringLiteral("cannot cache %1: %2").arg(cached, file.errorString()));
    return jpeg;
}

void RenditionCache::forget(const QString &key) const
{
    QFile::remove(cachePath(key, Kind::Preview));
    QFile::remove(cachePath(key, Kind::Thumbnail));
}

// The key goes straight into the path, so the caller must give a plain file name, such as a stored
// name.
QString RenditionCache::cachePath(const QString &key, Kind kind) const
{
    return m_folder + QLatin1Char('/') + key + QLatin1Char('.') + kindName(kind) + QStringLiteral(".jpg");
}

QByteArray RenditionCache::render(const QString &sourcePath, Kind kind, QString *problem)
{
    QImageReader reader(sourcePath);
    reader.setAutoTransform(true);
    // Reads only the header, so a file that is no picture is turned away before any decoding.
    const QSize stored = reader.size();
    if (!stored.isValid()) {
        *problem = QStringLiteral("the stored file is not a picture (%1)").arg(reader.errorString());
        return {};
    }
    // The scaled size applies to the picture as stored, before its EXIF rotation.
    const bool quarterTurn = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    // A 4000 × 3000 picture turned by a quarter gives 3000 × 4000 upright; for a preview that fits
    // as 960 × 1280, handed to the reader as 1280 × 960.
    const QSize upright = quarterTurn ? stored.transposed() : stored;
    const int side = boxSide(kind);
    QSize fitted = upright;
    // Pictures already inside the box keep their size: renditions are never enlarged.
    if (upright.width() > side || upright.height() > side)
        fitted = upright.scaled(side, side, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    reader.setScaledSize(quarterTurn ? fitted.transposed() : fitted);
    reader.setQuality(100); // smooth scaling where the decoder offers a choice
    QImage image = reader.read();
    if (image.isNull()) {
        *problem = QStringLiteral("the stored picture cannot be decoded (%1)").arg(reader.errorString());
        return {};
    }
    if (image.hasAlphaChannel()) {
        // JPEG has no transparency: lay the picture on white rather than on undefined colour.
        QImage opaque(image.size(), QImage::Format_RGB32);
        opaque.fill(Qt::white);
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
        painter.end();
        image = opaque;
    }

    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG", 85)) {
        *problem = QStringLiteral("the rendition could not be encoded as JPEG");
        return {};
    }
    return jpeg;
}
