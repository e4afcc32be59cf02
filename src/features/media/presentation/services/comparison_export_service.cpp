#include "features/media/presentation/services/comparison_export_service.h"

#include "core/services/i_file_dialog_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/file_system_exception.h"
#include "core/utils/replacing_file_writer.h"
#include "core/utils/safe_file_name.h"
#include "core/utils/worker_task.h"
#include "features/media/presentation/services/media_clipboard_service.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    try {
        ReplacingFileWriter::write(path, bytes);
    } catch (const FileSystemException &failure) {
        throw AppException(
            QStringLiteral("Impossible d'écrire le fichier %1 : %2").arg(path, failure.message()));
    }
}

} // namespace

ComparisonExportService::ComparisonExportService(std::shared_ptr<IFileDialogService> dialogs,
                                                 std::shared_ptr<MediaClipboardService> clipboard)
    : m_dialogs(std::move(dialogs))
    , m_clipboard(std::move(clipboard))
{}

QImage ComparisonExportService::render(QWidget *area, qreal scale)
{
    const QSize pixels = (QSizeF(area->size()) * scale).toSize();
    QImage image(pixels, QImage::Format_RGB32);
    // Painting in logical pixels onto a picture of this ratio makes every widget draw at it:
    // texts are laid out again and pictures drawn from their full-size sources.
    image.setDevicePixelRatio(scale);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                           QPainter::TextAntialiasing);
    area->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::DrawWindowBackground);
    painter.end();
    image.setDevicePixelRatio(1.0);
    return image;
}

QByteArray ComparisonExportService::jpgFrom(const QImage &rendered)
{
    QImage picture = rendered;
    const int longer = std::max(picture.width(), picture.height());
    if (longer > maxJpegSide) {
        const qreal factor = qreal(maxJpegSide) / longer;
        picture = picture.scaled(int(std::lround(picture.width() * factor)),
                                 int(std::lround(picture.height() * factor)), Qt::IgnoreAspectRatio,
                                 Qt::SmoothTransformation);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setQuality(100);
    if (!writer.write(picture))
        throw AppException(writer.errorString());
    return bytes;
}

QString ComparisonExportService::proposedFileName(const PatientEntity &patient, ComparisonExportFormat format)
{
    const QString extension =
        format == ComparisonExportFormat::image ? QStringLiteral(".jpg") : QStringLiteral(".pdf");
    return SafeFileName::sanitize(
        QStringLiteral("Comparaison %1 %2").arg(patient.lastName(), patient.firstName()) + extension);
}

void ComparisonExportService::writePdf(const QImage &picture, const QString &path)
{
    if (picture.isNull())
        throw AppException(undecodableText);
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(int(printDpi));
        writer.setPageSize(
            QPageSize(QSizeF(picture.width() * 72.0 / printDpi, picture.height() * 72.0 / printDpi),
                      QPageSize::Point, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setCreator(QStringLiteral("Veltaro"));
        QPainter painter;
        if (!painter.begin(&writer))
            throw AppException(QStringLiteral("Impossible de créer le PDF"));
        // The page is the picture's size at this resolution, so it fills the page at one pixel
        // per device pixel; the fit keeps it whole should the page round a point off.
        const QRectF page(QPointF(0, 0), QSizeF(writer.width(), writer.height()));
        QSizeF shown = QSizeF(picture.size()).scaled(page.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(page.center() - QPointF(shown.width() / 2, shown.height() / 2), shown),
                          picture);
        painter.end();
    }
    writeFile(path, bytes);
}

QByteArray ComparisonExportService::captureJpg(QWidget *area) const
{
    // Drawn straight at the JPEG's size: a print-size page would only be shrunk again. The cap in
    // jpgFrom stays for a rounding that lands a pixel over.
    const int longer = std::max(area->width(), area->height());
    const qreal scale = longer > 0 ? std::min(printScale, qreal(maxJpegSide) / longer) : printScale;
    return jpgFrom(render(area, scale));
}

QImage ComparisonExportService::capturePrint(QWidget *area) const
{
    return render(area, printScale);
}

QCoro::Task<> ComparisonExportService::copyToClipboard(QByteArray jpeg) const
{
    co_await m_clipboard->copyJpeg(std::move(jpeg));
}

QCoro::Task<bool> ComparisonExportService::saveToFile(QByteArray jpeg, QString proposedFileName) const
{
    const std::optional<QString> path = co_await m_dialogs->saveFilePath(dialogTitle, proposedFileName);
    if (!path)
        co_return false;
    co_await runOnWorker([path = *path, jpeg = std::move(jpeg)] { writeFile(path, jpeg); });
    co_return true;
}

QCoro::Task<bool> ComparisonExportService::savePdfToFile(QImage picture, QString proposedFileName) const
{
    const std::optional<QString> path = co_await m_dialogs->saveFilePath(dialogTitle, proposedFileName);
    if (!path)
        co_return false;
    // Built and written off the window's thread: the PDF holds nothing but an image, which needs
    // no fonts nor anything else tied to the window's thread.
    co_await runOnWorker([path = *path, picture = std::move(picture)] { writePdf(picture, path); });
    co_return true;
}
