#pragma once

#include "features/media/presentation/services/comparison_export_format.h"
#include "features/patient/domain/entities/patient_entity.h"

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QString>

#include <memory>

class IFileDialogService;
class MediaClipboardService;
class QWidget;

// Turns the comparison page into a picture for the clipboard, a JPEG file or a one-page PDF.
// The page is rendered from its widgets at print resolution, not grabbed from the screen: the
// pictures keep the detail of their previews and the texts stay sharp on paper.
class ComparisonExportService
{
public:
    // 300 dpi for a page laid out at 96 logical pixels per inch.
    static constexpr qreal printDpi = 300.0;
    static constexpr qreal printScale = printDpi / 96.0;
    // The longer side of the JPEG: enough for a letter or a report, small enough to mail.
    static constexpr int maxJpegSide = 1600;
    static inline const QString dialogTitle = QStringLiteral("Exporter");
    static inline const QString undecodableText =
        QStringLiteral("Impossible de décoder l’image pour l’export PDF");

    ComparisonExportService(std::shared_ptr<IFileDialogService> dialogs,
                            std::shared_ptr<MediaClipboardService> clipboard);

    // `area` drawn with its children at `scale` device pixels per logical pixel, on black.
    static QImage render(QWidget *area, qreal scale);
    // The rendered page as JPEG (quality 100), its longer side brought down to 1600 pixels.
    static QByteArray jpgFrom(const QImage &rendered);
    // "Comparaison <lastName> <firstName>.jpg" (or .pdf), valid as a file name on every platform.
    static QString proposedFileName(const PatientEntity &patient, ComparisonExportFormat format);
    // One page exactly the picture's size at 300 dpi, the picture filling it; throws when the
    // file cannot be written.
    static void writePdf(const QImage &picture, const QString &path);

    // The page as JPEG, drawn at the resolution its 1600-pixel longer side needs, at most the print's.
    QByteArray captureJpg(QWidget *area) const;
    QImage capturePrint(QWidget *area) const;
    QCoro::Task<> copyToClipboard(QByteArray jpeg) const;
    // False when the user cancelled the save dialog; throws when the file cannot be written.
    QCoro::Task<bool> saveToFile(QByteArray jpeg, QString proposedFileName) const;
    QCoro::Task<bool> savePdfToFile(QImage picture, QString proposedFileName) const;

private:
    std::shared_ptr<IFileDialogService> m_dialogs;
    std::shared_ptr<MediaClipboardService> m_clipboard;
};
