#pragma once

#include "features/external_source_capture/domain/entities/capture_area_entity.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

// The settings card's two pictures: the last capture saved by the configuration dialog and the
// part of it that the capture button reads. Reading and cutting them takes a while for a large
// window, so `load` is meant for a worker thread.
class CaptureCardPictures
{
public:
    // No preview when there is no path, no file or no picture in it; no crop without a preview and
    // an area. Never throws: a preview that cannot be had is simply not shown.
    static CaptureCardPictures load(const std::optional<QString> &previewPath,
                                    const std::optional<CaptureAreaEntity> &area);

    const QImage &preview() const { return m_preview; }
    const QImage &crop() const { return m_crop; }
    bool hasPreview() const { return !m_preview.isNull(); }
    bool hasCrop() const { return !m_crop.isNull(); }

    bool operator==(const CaptureCardPictures &other) const = default;
    // "CaptureCardPictures(preview: <w>x<h>, crop: <w>x<h>)", 0x0 for a missing picture.
    QString toString() const;

private:
    QImage m_preview;
    QImage m_crop;
};
