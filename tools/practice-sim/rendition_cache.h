#pragma once

#include <QByteArray>
#include <QString>

// Preview and thumbnail JPEGs of stored pictures, made on first request and kept on disk until the
// picture changes.
class RenditionCache
{
public:
    enum class Kind
    {
        Preview,   // fits 1280 × 1280
        Thumbnail, // fits 256 × 256
    };

    explicit RenditionCache(const QString &cacheFolder);

    // The JPEG rendition of the picture in `sourcePath`, cached under `key`; empty, with the reason
    // in `problem`, when the source is no picture this Qt can decode.
    QByteArray rendition(const QString &sourcePath, const QString &key, Kind kind, QString *problem) const;

    // Drops the renditions cached under `key`.
    void forget(const QString &key) const;

private:
    QString cachePath(const QString &key, Kind kind) const;
    static QByteArray render(const QString &sourcePath, Kind kind, QString *problem);

    QString m_folder;
};
