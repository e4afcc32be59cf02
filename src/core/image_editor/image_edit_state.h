#pragma once

#include "core/image_editor/image_crop_rotate_state.h"
#include "core/image_editor/image_paint_element.h"
#include "core/image_editor/image_text_layer.h"

#include <QList>
#include <QString>

#include <variant>

// A figure or a text, drawn in the order of the list: later layers lie over earlier ones.
using ImageLayer = std::variant<ImagePaintElement, ImageTextLayer>;

// Everything done to a picture in the editor: what the renderer needs, with the source, to draw
// the edited picture at any resolution.
struct ImageEditState
{
    ImageCropRotateState cropRotate;
    QList<ImageLayer> layers;

    bool operator==(const ImageEditState &) const = default;
    QString toString() const;

    static QString layerText(const ImageLayer &layer);
};
