#pragma once

#include "core/image_editor/image_edit_state.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

// The picture the editor hands over: the edited picture as JPEG at quality 100 with full chroma
// (4:4:4), transparent areas white, reduced to fit within 2000 × 2000 when larger and never
// enlarged. Safe on any thread.
class ImageEditorOutput
{
public:
    static constexpr int quality = 100;
    static constexpr QSize maximumSize{2000, 2000};

    ImageEditorOutput() = delete;

    // The size of the output for a source of `sourceSize`.
    static QSize outputSize(QSizeF sourceSize, const ImageCropRotateState &state);
    // The edited picture at its output size, on white.
    static QImage render(const QImage &source, const ImageEditState &state);
    static QByteArray encode(const QImage &picture);
    // Decodes `bytes` at full resolution, renders and encodes. Throws AppException when the bytes
    // are not a picture.
    static QByteArray produce(const QByteArray &bytes, const ImageEditState &state);
};
