/*
 * Builds a readable text of the edit state: the crop state's text followed by each layer's text in
 * list order.
 */
#include "core/image_editor/image_edit_state.h"

#include <QStringList>

QString ImageEditState::toString() const
{
    QStringList texts;
    for (const ImageLayer &layer : layers)
        texts.append(layerText(layer));
    return QStringLiteral("ImageEditState(%1, layers: [%2])")
        .arg(cropRotate.toString(), texts.join(QStringLiteral(", ")));
}

QString ImageEditState::layerText(const ImageLayer &layer)
{
    // std::visit calls toString on whichever alternative the layer holds.
    return std::visit([](const auto &value) { return value.toString(); }, layer);
}
