/*
 * Checks the comparison export service's static helpers, which are the JPEG size cap, the widget
 * rendering at print scale and the proposed file name, and then its saving. Every save goes
 * through m_service, which shares m_dialog; each test sets m_dialog's answer (a path, or nullopt
 * to cancel) before calling it, and the dialog records the titles and names it was offered. Files
 * are written into a temporary folder. The PDF output is checked with the pdfinfo and pdftoppm
 * command-line tools.
 */
#include "core/utils/app_exception.h"
#include "features/media/presentation/services/comparison_export_service.h"
#include "features/media/presentation/services/media_clipboard_service.h"
#include "support/await_task.h"
#include "support/isolated_user_folders.h"
#include "support/scripted_save_dialog.h"

#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Waits up to 10 seconds and returns standard output; if the tool is missing the text is empty and
// the PDF checks fail.
QString pdfInfo(const QString &path)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    info.waitForFinished(10000);
    return QString::fromUtf8(info.readAllStandardOutput());
}

} // namespace

class TestComparisonExportService : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_folder;
    std::shared_ptr<ScriptedSaveDialog> m_dialog = std::make_shared<ScriptedSaveDialog>();
    ComparisonExportService m_service{m_dialog, std::make_shared<MediaClipboardService>()};

private Q_SLOTS:
    void jpegLongerSideAtMost1600_data()
    {
        QTest::addColumn<QSize>("rendered");
        QTest::addColumn<QSize>("exported");
        // 2500 × 1400 is scaled by 1600 / 2500 = 0.64, giving 1600 × 896; portrait is the same
        // case turned around, and a picture already within 1600 keeps its size.
        QTest::newRow("landscape") << QSize(2500, 1400) << QSize(1600, 896);
        QTest::newRow("portrait") << QSize(1400, 2500) << QSize(896, 1600);
        QTest::newRow("small enough") << QSize(1200, 800) << QSize(1200, 800);
    }
    void jpegLongerSideAtMost1600()
    {
        QFETCH(QSize, rendered);
        QFETCH(QSize, exported);
        QImage page(rendered, QImage::Format_RGB32);
        page.fill(Qt::darkCyan);
        const QByteArray jpeg = ComparisonExportService::jpgFrom(page);
        // FF D8 is the JPEG start-of-image marker.
        QVERIFY(jpeg.startsWith("\xff\xd8"));
        QCOMPARE(QImage::fromData(jpeg, "JPEG").size(), exported);
    }

    void rendersWidgetsAtPrintResolution()
    {
        QLabel page(QStringLiteral("Note"));
        page.setStyleSheet(QStringLiteral("background: white; color: black;"));
        page.resize(320, 180);
        const QImage picture = ComparisonExportService::render(&page, ComparisonExportService::printScale);
        // 320 × 180 becomes 1000 × 563, a scale of 1000 / 320 = 3.125, where 180 × 3.125 = 562.5
        // rounds to 563.
        QCOMPARE(picture.size(), QSize(1000, 563));
        QCOMPARE(picture.pixelColor(5, 5), QColor(Qt::white));
        // At print resolution the JPEG takes the longer side of 1600 from a larger picture.
        page.resize(1280, 720);
        // 1280 × 720 at 3.125 would be 4000 × 2250; capped at 1600 on the longer side (× 0.4),
        // that gives 1600 × 900.
        QCOMPARE(QImage::fromData(m_service.captureJpg(&page)).size(), QSize(1600, 900));
    }

    void proposedNameValidEverywhere_data()
    {
        QTest::addColumn<QString>("lastName");
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<ComparisonExportFormat>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain jpg") << QStringLiteral("Dupont") << QStringLiteral("Jean")
                                   << ComparisonExportFormat::image
                                   << QStringLiteral("Comparaison Dupont Jean.jpg");
        QTest::newRow("plain pdf") << QStringLiteral("Dupont") << QStringLiteral("Jean")
                                   << ComparisonExportFormat::pdf
                                   << QStringLiteral("Comparaison Dupont Jean.pdf");
        QTest::newRow("separators") << QStringLiteral("Du/pont") << QStringLiteral("Je:an")
                                    << ComparisonExportFormat::pdf
                                    << QStringLiteral("Comparaison Du_pont Je_an.pdf");
        QTest::newRow("reserved characters")
            << QStringLiteral("A<b>\"c\\d|e?f*") << QString("g\th") << ComparisonExportFormat::image
            << QStringLiteral("Comparaison A_b__c_d_e_f_ g_h.jpg");
    }
    void proposedNameValidEverywhere()
    {
        QFETCH(QString, lastName);
        QFETCH(QString, firstName);
        QFETCH(ComparisonExportFormat, format);
        QFETCH(QString, expected);
        const PatientEntity patient(QStringLiteral("p1"), firstName, lastName,
                                    QDateTime::currentDateTimeUtc());
        QCOMPARE(ComparisonExportService::proposedFileName(patient, format), expected);
    }

    void savesOnlyWhereChosen()
    {
        // Nullopt answers the dialog as a cancel: the task still succeeds, with the value false,
        // and nothing is written.
        m_dialog->answer = std::nullopt;
        TaskOutcome<bool> cancelled =
            awaitTask(m_service.saveToFile("jpeg", QStringLiteral("Comparaison A B.jpg")));
        QVERIFY(cancelled.succeeded());
        QCOMPARE(*cancelled.value, false);
        QCOMPARE(m_dialog->titles.last(), "Exporter");
        QCOMPARE(m_dialog->proposedNames.last(), "Comparaison A B.jpg");

        const QString path = m_folder.filePath(QStringLiteral("export.jpg"));
        m_dialog->answer = path;
        const TaskOutcome<bool> saved = awaitTask(m_service.saveToFile("new bytes", QStringLiteral("x.jpg")));
        QVERIFY(saved.succeeded());
        QCOMPARE(*saved.value, true);
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), "new bytes");

        m_dialog->answer = m_folder.filePath(QStringLiteral("missing/folder/export.jpg"));
        // The missing folders are not created, so the task fails instead of returning false.
        QVERIFY(awaitTask(m_service.saveToFile("bytes", QStringLiteral("x.jpg"))).failure);
    }

    void pdfOnePageThePictureAt300Dpi()
    {
        QImage picture(1500, 900, QImage::Format_RGB32);
        picture.fill(Qt::black);
        picture.setPixelColor(750, 450, Qt::white);
        const QString path = m_folder.filePath(QStringLiteral("comparison.pdf"));
        m_dialog->answer = path;
        const TaskOutcome<bool> saved = awaitTask(m_service.savePdfToFile(picture, QStringLiteral("x.pdf")));
        QVERIFY(saved.succeeded());

        const QString info = pdfInfo(path);
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
        // 1500 × 900 pixels at 300 dpi is 5 × 3 inches, which at 72 points per inch is 360 × 216.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+360 x 216 pts"))),
                 qPrintable(info));
        QProcess raster;
        raster.start(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("300"),
                      QStringLiteral("-singlefile"), path, m_folder.filePath(QStringLiteral("page"))});
        // Rasterizing at the same 300 dpi should give back exactly 1500 × 900 in page.png.
        QVERIFY(raster.waitForFinished(20000));
        const QImage page(m_folder.filePath(QStringLiteral("page.png")));
        QCOMPARE(page.size(), QSize(1500, 900));
        QCOMPARE(page.pixelColor(10, 10), QColor(Qt::black));
    }

    void pdfOfNoPictureFails()
    {
        m_dialog->answer = m_folder.filePath(QStringLiteral("none.pdf"));
        const TaskOutcome<bool> outcome =
            awaitTask(m_service.savePdfToFile(QImage(), QStringLiteral("x.pdf")));
        const std::optional<AppException> failure = outcome.failureAs<AppException>();
        QVERIFY(failure);
        QCOMPARE(failure->message(), ComparisonExportService::undecodableText);
        // Nothing is written when the picture cannot be encoded, even though a path was chosen.
        QVERIFY(!QFile::exists(m_folder.filePath(QStringLiteral("none.pdf"))));
    }
};

VELTARO_TEST_MAIN(TestComparisonExportService)
#include "test_comparison_export_service.moc"
