/*
 * Checks MediaComparisonPage on the demo screen with the first patient's pictures, refreshed once
 * in initTestCase and required to number at least six. open pushes a page with the first count
 * pictures and waits for all of them to load. cleanup pops back to the plain widget pushed first,
 * so each test starts from the same stack. initTestCase swaps the registered
 * ComparisonExportService for one built on the ScriptedSaveDialog m_dialog, so exports go to paths
 * the test sets in m_dialog->answer. The tests cover the grid layout for two to six pictures, the
 * note dialog's limit and trimming, a retouch that stays in the comparison, and image and PDF
 * export.
 */
#include "core/di/service_locator.h"
#include "core/image_editor/image_edit_canvas.h"
#include "core/image_editor/image_editor_texts.h"
#include "core/image_editor/image_editor_widget.h"
#include "core/image_editor/image_paint_screen.h"
#include "core/state/state_scope.h"
#include "features/auth/domain/get_current_id_use_case.h"
#include "features/media/application/providers/media_list_notifier_provider.h"
#include "features/media/domain/usecases/download_media_raw_use_case.h"
#include "features/media/presentation/pages/comparison_image_edit_page.h"
#include "features/media/presentation/pages/media_comparison_page.h"
#include "features/media/presentation/services/comparison_export_service.h"
#include "features/media/presentation/services/media_clipboard_service.h"
#include "features/media/presentation/widgets/comparison_image_widget.h"
#include "features/media/presentation/widgets/comparison_note_dialog.h"
#include "features/patient/application/providers/patient_list_notifier_provider.h"
#include "support/await_task.h"
#include "support/demo_screen.h"
#include "support/image_editor_fixtures.h"
#include "support/isolated_user_folders.h"
#include "support/picture_fixtures.h"
#include "support/scripted_save_dialog.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <map>

class TestMediaComparisonPage : public QObject
{
    Q_OBJECT
private:
    DemoScreen m_screen;
    Navigator *m_navigator = nullptr;
    // Empty until initTestCase assigns the demo's first patient.
    PatientEntity m_patient{QString(), QString(), QString(), QDateTime()};
    QList<MediaEntity> m_medias;
    QTemporaryDir m_folder;
    // Shared with the export service registered in initTestCase: answer is the path to save to,
    // and proposedNames collects the names the export offered.
    std::shared_ptr<ScriptedSaveDialog> m_dialog = std::make_shared<ScriptedSaveDialog>();

    MediaComparisonPage *open(int count)
    {
        // mid(0, count) takes the first count pictures of m_medias.
        auto *page = new MediaComparisonPage(m_patient, m_medias.mid(0, count));
        m_navigator->push(page);
        // Every picture must reach loaded before geometry or pixels are read by the tests.
        DemoScreen::waitFor([&] {
            const QList<ComparisonImageWidget *> &pictures = page->pictures();
            return std::all_of(pictures.cbegin(), pictures.cend(), [](const ComparisonImageWidget *picture) {
                return picture->state() == ComparisonImageWidget::State::loaded;
            });
        });
        return page;
    }

    // The note dialog of the page once it is open.
    ComparisonNoteDialog *noteDialog(MediaComparisonPage *page)
    {
        // After a cancel the dialog child is gone (see noteLimitedAndCleared), so each call finds
        // the dialog just opened.
        page->action(QStringLiteral("Note"))->click();
        ComparisonNoteDialog *dialog = nullptr;
        DemoScreen::waitFor(
            [&] { return (dialog = page->findChild<ComparisonNoteDialog *>()) && dialog->isVisible(); });
        return dialog;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_screen.start());
        m_navigator = m_screen.navigator();
        // This page stays under every page the tests push, so popToFirst in cleanup returns to it.
        m_navigator->push(new QWidget); // the page the patient's pages return to
        const auto patients = m_screen.scope().read(patientListNotifierProvider());
        QVERIFY(DemoScreen::waitFor([&] { return patients->state().hasData(); }));
        m_patient = patients->state().value().at(0);
        const auto list = m_screen.scope().read(mediaListNotifierProvider(), m_patient.id());
        QVERIFY(awaitTask(list->refresh()).succeeded());
        m_medias = list->state().value();
        QVERIFY(m_medias.size() >= 6);
        // Replaces the export service in the locator with one that saves through m_dialog; pages
        // created afterwards take the replacement.
        sl().unregister<ComparisonExportService>();
        sl().registerSingleton(
            std::make_shared<ComparisonExportService>(m_dialog, std::make_shared<MediaClipboardService>()));
    }
    void cleanupTestCase() { m_screen.stop(); }
    void cleanup()
    {
        m_navigator->popToFirst();
        QTest::qWait(400);
    }

    void arrangement_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("2") << 2 << QList<int>{2};
        // Pictures fill rows of two, and an odd last picture sits alone: 3 gives rows of 2 then 1,
        // and 5 gives 2, 2, 1.
        QTest::newRow("3") << 3 << QList<int>{2, 1};
        QTest::newRow("4") << 4 << QList<int>{2, 2};
        QTest::newRow("5") << 5 << QList<int>{2, 2, 1};
        QTest::newRow("6") << 6 << QList<int>{2, 2, 2};
    }
    void arrangement()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, rows);
        MediaComparisonPage *page = open(count);
        QCOMPARE(page->pictures().size(), count);
        // Grouped by top edge; std::map keeps the rows sorted from top to bottom.
        std::map<int, QList<QRect>> byRow;
        for (const ComparisonImageWidget *picture : page->pictures())
            byRow[picture->geometry().top()].append(picture->geometry());
        QList<int> found;
        int previousBottom = -1;
        for (const auto &[top, cells] : byRow) {
            found.append(int(cells.size()));
            if (previousBottom >= 0)
                QCOMPARE(top - previousBottom - 1, 8);
            previousBottom = cells.first().bottom();
            QCOMPARE(cells.first().height(), page->pictures().first()->height()); // rows share the height
            if (cells.size() == 2)
                QCOMPARE(cells.at(1).left() - cells.at(0).right() - 1, 8);
            else // alone, centred
                QVERIFY(qAbs(cells.first().center().x() - page->width() / 2) <= 1);
        }
        QCOMPARE(found, rows);
    }

    void noteLimitedAndCleared()
    {
        MediaComparisonPage *page = open(2);
        ComparisonNoteDialog *dialog = noteDialog(page);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), "Note pour export");
        QCOMPARE(dialog->counter()->text(), "0/150");
        // Types 2 spaces and 160 letters, 162 characters in all; the field stops at 150, keeping
        // the spaces and 148 letters.
        QTest::keyClicks(dialog->field(), QStringLiteral("  ") + QString(160, QLatin1Char('a')));
        QCOMPARE(dialog->field()->toPlainText().size(), 150);
        QCOMPARE(dialog->counter()->text(), "150/150");
        dialog->button(QStringLiteral("Valider"))->click();
        // Validating trims the note, so the 2 leading spaces go and 148 characters remain.
        QVERIFY(DemoScreen::waitFor([&] { return page->note().size() == 148; })); // trimmed
        QCOMPARE(page->noteLabel()->text(), page->note());

        dialog = noteDialog(page);
        // Reopening shows the stored, trimmed note, not the typed text.
        QCOMPARE(dialog->field()->toPlainText(), page->note());
        dialog->button(QStringLiteral("Annuler"))->click();
        QVERIFY(DemoScreen::waitFor([&] { return !page->findChild<ComparisonNoteDialog *>(); }));
        // Annuler closes the dialog without changing the note.
        QCOMPARE(page->note().size(), 148);

        noteDialog(page)->button(QStringLiteral("Effacer"))->click();
        QVERIFY(DemoScreen::waitFor([&] { return page->note().isEmpty(); }));
        QVERIFY(page->noteLabel()->text().isEmpty());
    }

    // A picture retouched in the comparison shows the edited picture there and nowhere else: the
    // demo source keeps its own.
    void retouchIsForTheComparisonOnly()
    {
        MediaComparisonPage *page = open(2);
        ComparisonImageWidget *picture = page->pictures().first();
        // Raw bytes of the first picture from the demo source before the retouch, compared after
        // it.
        const QByteArray stored =
            awaitTask(sl().get<DownloadMediaRawUseCase>()->execute(
                          m_medias.first(), m_patient.id(), sl().get<GetCurrentIdUseCase>()->execute()))
                .value.value_or(QByteArray());
        picture->retouchButton()->click();
        ComparisonImageEditPage *editing = nullptr;
        QVERIFY(DemoScreen::waitFor([&] {
            editing = qobject_cast<ComparisonImageEditPage *>(m_navigator->currentPage());
            return editing && editing->editor()->isLoaded();
        }));
        ImageEditorWidget *editor = editing->editor();
        QVERIFY(buttonNamed(editor->currentScreen(), ImageEditorTexts::draw));
        buttonNamed(editor->currentScreen(), ImageEditorTexts::draw)->click();
        buttonNamed(editor->currentScreen(), ImageEditorTexts::rectangle)->click();
        buttonNamed(editor->currentScreen(), ImageEditorTexts::toggleFill)->click();
        ImageEditCanvas *canvas = editor->paintScreen()->canvas();
        const QRectF area = canvas->pictureRect();
        // The drag covers the middle half of the picture in both directions, so the centre sampled
        // below lies inside the rectangle.
        dragOn(canvas, area.center() - QPointF(area.width() / 4, area.height() / 4),
               area.center() + QPointF(area.width() / 4, area.height() / 4));
        buttonNamed(editor->currentScreen(), ImageEditorTexts::apply)->click();
        buttonNamed(editor->currentScreen(), ImageEditorTexts::save)->click();

        // The comparison page must be back on top and the first picture flagged as retouched
        // before its pixels are read.
        QVERIFY(DemoScreen::waitFor(
            [&] { return m_navigator->currentPage() == page && picture->isRetouched(); }));
        const QImage shown = picture->picture();
        QVERIFY(nearColour(shown.pixelColor(shown.width() / 2, shown.height() / 2), Qt::red, 60));
        // Only the retouched widget changes; the second picture keeps its source.
        QVERIFY(!page->pictures().at(1)->isRetouched());
        const QByteArray after =
            awaitTask(sl().get<DownloadMediaRawUseCase>()->execute(
                          m_medias.first(), m_patient.id(), sl().get<GetCurrentIdUseCase>()->execute()))
                .value.value_or(QByteArray());
        // Identical bytes from the source show the edit stayed in the comparison.
        QCOMPARE(after, stored);
    }

    void fourPicturesExported()
    {
        MediaComparisonPage *page = open(4);
        page->setNote(QStringLiteral("Avant / après blanchiment, contrôle à 3 mois"));
        DemoScreen::screenshot(page, QStringLiteral("comparison_four_with_note"));

        m_dialog->answer = m_folder.filePath(QStringLiteral("comparison.jpg"));
        QVERIFY(awaitTask(page->exportToFile(ComparisonExportFormat::image)).succeeded());
        // The proposed name joins "Comparaison", the last name and the first name, followed by the
        // format's extension.
        QCOMPARE(m_dialog->proposedNames.last(),
                 "Comparaison " + m_patient.lastName() + " " + m_patient.firstName() + ".jpg");
        const QImage jpeg(*m_dialog->answer);
        // The longer side of the exported JPEG must be exactly 1600 pixels.
        QCOMPARE(std::max(jpeg.width(), jpeg.height()), 1600);
        // After export the page is no longer capturing and its Exporter action shows again.
        QVERIFY(!page->isCapturing());
        QVERIFY(page->action(QStringLiteral("Exporter"))->isVisible());

        m_dialog->answer = m_folder.filePath(QStringLiteral("comparison.pdf"));
        QVERIFY(awaitTask(page->exportToFile(ComparisonExportFormat::pdf)).succeeded());
        QVERIFY(m_dialog->proposedNames.last().endsWith(QLatin1String(".pdf")));
        QVERIFY(DemoScreen::waitFor(
            [&] { return m_screen.toastTexts().contains(QStringLiteral("Fichier exporté")); }));
        QProcess info;
        // pdfinfo, from Poppler, must be on the path; its text output is searched for the page
        // count and size.
        info.start(QStringLiteral("pdfinfo"), {*m_dialog->answer});
        QVERIFY(info.waitForFinished(10000));
        const QString text = QString::fromUtf8(info.readAllStandardOutput());
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(text));
        // The page's logical size at 96 per inch, in points.
        const QString size = QStringLiteral("Page size:\\s+%1 x %2 pts")
                                 .arg(page->width() * 72 / 96)
                                 .arg(page->height() * 72 / 96);
        QVERIFY2(text.contains(QRegularExpression(size)), qPrintable(text));
        // Only when VELTARO_SCREENSHOTS names a folder is the PDF rasterised there with pdftoppm,
        // at 100 dpi, into a single PNG.
        const QString shots = qEnvironmentVariable("VELTARO_SCREENSHOTS");
        if (!shots.isEmpty()) {
            QProcess raster;
            raster.start(QStringLiteral("pdftoppm"),
                         {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                          QStringLiteral("-singlefile"), *m_dialog->answer,
                          shots + QStringLiteral("/comparison_export_pdf")});
            QVERIFY(raster.waitForFinished(20000));
        }
    }
};

VELTARO_TEST_MAIN(TestMediaComparisonPage)
#include "test_media_comparison_page.moc"
