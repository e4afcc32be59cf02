/*
 * Encodes a QImage as JPEG by driving libjpeg directly. write converts the picture to packed RGB,
 * compress runs one libjpeg session into a malloc'd memory buffer, and libjpeg's errors come back
 * through setjmp and longjmp instead of its default exit. write copies the buffer into a
 * QByteArray, frees it, and turns a failure into an AppException carrying libjpeg's message.
 */
#include "core/image_editor/image_jpeg_writer.h"

#include "core/utils/app_exception.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

// libjpeg reports a failure by calling error_exit, which must not return: it jumps back to
// compress(), whose frame holds no C++ object to unwind.
struct ErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr info)
{
    // Valid because base is the first member, so info->err, which points at it, also points at the
    // whole ErrorManager.
    auto *manager = reinterpret_cast<ErrorManager *>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

// The pixels as tightly packed RGB rows; on failure returns false with the message in `error`.
bool compress(const QImage &rgb, int quality, unsigned char **data, unsigned long *size, char *error)
{
    jpeg_compress_struct info;
    ErrorManager manager;
    info.err = jpeg_std_error(&manager.base);
    manager.base.error_exit = onError;
    // setjmp returns zero on the first pass; onError's longjmp brings control back here with 1.
    if (setjmp(manager.jump)) {
        std::snprintf(error, JMSG_LENGTH_MAX, "%s", manager.message);
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, data, size);
    info.image_width = JDIMENSION(rgb.width());
    info.image_height = JDIMENSION(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // jpeg_set_defaults sets its own sampling factors, so these overrides must come after it.
    for (int component = 0; component < info.num_components; ++component) {
        info.comp_info[component].h_samp_factor = 1;
        info.comp_info[component].v_samp_factor = 1;
    }
    info.optimize_coding = TRUE;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // Format_RGB888 rows hold width × 3 bytes, and libjpeg reads just that many from each row,
        // so any padding at the end of a row is ignored.
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

QByteArray ImageJpegWriter::write(const QImage &image, int quality)
{
    if (image.isNull())
        throw AppException(QStringLiteral("Cannot write an empty picture as JPEG"));
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    unsigned char *data = nullptr;
    unsigned long size = 0;
    char error[JMSG_LENGTH_MAX] = {};
    const bool written = compress(rgb, quality, &data, &size, error);
    QByteArray bytes =
        written ? QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)) : QByteArray();
    // jpeg_mem_dest allocates with malloc, so the buffer is freed here on both paths; freeing a
    // null pointer does nothing.
    std::free(data);
    if (!written)
        throw AppException(QStringLiteral("JPEG encoding failed: %1").arg(QString::fromLocal8Bit(error)));
    return bytes;
}
