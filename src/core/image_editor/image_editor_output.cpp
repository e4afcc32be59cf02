/*
 * Turns the original bytes into the editor's result: it decodes the source, renders the edits at a
 * size capped by maximumSize, flattens them onto white and encodes the result as JPEG.
 */
#include "core/image_editor/image_editor_output.h"

#include "core/image_editor/image_edit_renderer.h"
#include "core/image_editor/image_editor_texts.h"
#include "core/image_editor/image_jpeg_writer.h"
#include "core/images/picture_decoder.h"
#include "core/utils/app_exception.h"

#include <QPainter>

QSize ImageEditorOutput::outputSize(QSizeF sourceSize, const ImageCropRotateState &state)
{
    return ImageEditGeometry::fittedSize(sourceSize, state, maximumSize, false);
}

QImage ImageEditorOutput::render(const QImage &source, const ImageEditState &state)
{
    const QImage edited =
        ImageEditRenderer::render(source, state, outputSize(source.size(), state.cropRotate));
    // RGB32 has no alpha, so filling with white and painting the edit over it turns every
    // transparent area white.
    QImage flat(edited.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(QPointF(0, 0), edited);
    return flat;
}

QByteArray ImageEditorOutput::encode(const QImage &picture)
{
    return ImageJpegWriter::write(picture, quality);
}

QByteArray ImageEditorOutput::produce(const QByteArray &bytes, const ImageEditState &state)
{
    const QImage source = PictureDecoder::decode(bytes, QSize(), PictureFit::Contain);
    // A null image means the decode failed; the thrown message is the same one the main screen
    // shows for a picture it cannot open.
    if (source.isNull())
        throw AppException(ImageEditorTexts::cannotOpen);
    return encode(render(source, state));
}
