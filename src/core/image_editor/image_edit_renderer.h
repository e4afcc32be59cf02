#pragma once

#include "core/image_editor/image_edit_geometry.h"
#include "core/image_editor/image_edit_state.h"

#include <QImage>
#include <QSize>

// Draws an edited picture: the source once through the geometry's transform, then each layer
// through the same transform, in order (pixelation and blur work on what lies beneath them at
// that point). A pure function of its arguments, safe on any thread: the screen and the save use
// it alike, the screen on the working picture, the save on the full one.
class ImageEditRenderer
{
public:
    ImageEditRenderer() = delete;

    // The cropped frame fitted into `box` (enlarged if need be); transparent where no picture is.
    static QImage render(const QImage &source, const ImageEditState &state, QSize box);
    // The picture alone, without its layers, at exactly `outputSize`.
    static QImage renderBase(const QImage &source, const ImageCropRotateState &state, QSize outputSize);
    // One layer over `target`, which holds the picture as `geometry` frames it.
    static void drawLayer(QImage &target, const ImageEditGeometry &geometry, const ImageLayer &layer);
};
