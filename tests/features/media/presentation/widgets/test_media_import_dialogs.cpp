/*
 * Runs the media import flows against a practice simulator process: picking files through a
 * scripted open dialog, dropping files on a MediaListDropZone, the progress dialog and the result
 * dialog with its error rows. initTestCase starts the simulator and fills the registry once. Each
 * init then resets the simulator, registers a MobileMediaService wired to fresh
 * ScriptedFileDialogs, and shows a window hosting a ToastHost, under which toasts and dialogs are
 * looked up; cleanup destroys that window. Each test creates its own patient, writes its files
 * into the shared temporary folder and checks the toasts, the medias stored on the server and the
 * patient's scroll date.
 */
#include "core/di/service_locator.h"
#include "core/presentation/widgets/toast_host.h"
#include "core/services/i_file_dialog_service.h"
#include "core/state/state_scope.h"
#include "features/media/application/providers/media_list_notifier_provider.h"
#include "features/media/domain/usecases/get_medias_use_case.h"
#include "features/media/presentation/providers/media_list_view_providers.h"
#include "features/media/presentation/services/mobile_media_service.h"
#include "features/media/presentation/widgets/media_import_progress_dialog.h"
#include "features/media/presentation/widgets/media_import_progress_widget.h"
#include "features/media/presentation/widgets/media_import_result_helper.h"
#include "features/media/presentation/widgets/media_list_drop_zone.h"
#include "features/patient/domain/usecases/create_patient_use_case.h"
#include "support/await_task.h"
#include "support/demo_screen.h"
#include "support/isolated_user_folders.h"
#include "support/media_import_fixtures.h"
#include "support/picture_fixtures.h"
#include "support/practice_registry.h"
#include "support/toast_texts.h"

#include <QBuffer>
#include <QDialog>
#include <QDropEvent>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The open dialog as the test answers it.
class ScriptedFileDialogs final : public IFileDialogService
{
public:
    // Returned to every openFilePaths call; left as nullopt it behaves as a cancelled picker, as
    // pickerCancelledDoesNothing uses it.
    std::optional<QStringList> openAnswer;
    // Each title and extension list the flow asked for is recorded, so tests can check how the
    // picker was opened.
    QStringList openTitles;
    QList<QStringList> offeredExtensions;

    // The save and folder pickers always answer nullopt.
    QCoro::Task<std::optional<QString>> saveFilePath(QString, QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> directoryPath(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QStringList>> openFilePaths(QString title, QStringList extensions) override
    {
        openTitles.append(title);
        offeredExtensions.append(extensions);
        const std::optional<QStringList> answer = openAnswer;
        co_return answer;
    }
};

// Reads accessibleName when a label has one and its text otherwise, so the comparison holds
// whichever of the two a label carries.
QStringList texts(const QList<QLabel *> &labels)
{
    QStringList result;
    for (const QLabel *label : labels)
        result.append(label->accessibleName().isEmpty() ? label->text() : label->accessibleName());
    return result;
}

// An error of the mass import's kind: the result pieces take any item.
struct TransferFailure
{
    QString file;
    QString reason;
};

} // namespace

class TestMediaImportDialogs : public QObject
{
    Q_OBJECT
private:
    // Started once and kept for every test; init brings it back to its seeded state through
    // /sim/reset.
    std::unique_ptr<PracticeSimProcess> m_sim;
    std::shared_ptr<RecordingLogRepository> m_log = std::make_shared<RecordingLogRepository>();
    std::shared_ptr<ScriptedFileDialogs> m_dialogs;
    // Parent of toasts, zones and dialogs; reset in cleanup, so no widget of one test survives
    // into the next.
    std::unique_ptr<QWidget> m_window;
    QTemporaryDir m_folder;
    // Numbers new patients, giving "Patient 1", "Patient 2" and so on, so no two tests share a
    // patient.
    int m_patientCount = 0;

    const QString userId = PracticeSimProcess::sampleUserId;

    StateScope &scope() { return *sl().get<StateScope>(); }

    PatientEntity newPatient() { return newImportPatient(u"Patient %1"_s.arg(++m_patientCount)); }

    // Names in missing are passed on as well; mixedDropOpensTheResultDialog uses this for a JPEG
    // that no longer exists.
    QStringList files(const QStringList &names, const QStringList &missing = {})
    {
        return writeImportFiles(m_folder.path(), names, missing);
    }

    // Stays empty until an import finishes; after a drop with errors it is set only once the
    // result dialog is closed.
    std::optional<QDate> scrollDate(const PatientEntity &patient)
    {
        return scope().read(mediaListScrollDateProvider(), patient.id())->value();
    }

    // Looked up by object name under the window; null when no result dialog exists.
    QDialog *resultDialog() const { return m_window->findChild<QDialog *>(u"mediaImportResultDialog"_s); }

    // Sends an enter and then a drop at the zone's centre, carrying the paths as local file URLs;
    // whether the enter was accepted is not checked.
    void drop(MediaListDropZone *zone, const QStringList &paths)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls.append(QUrl::fromLocalFile(path));
        data.setUrls(urls);
        const QPoint centre = zone->rect().center();
        QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(zone, &enter);
        QDropEvent dropped(centre, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(zone, &dropped);
    }

    MediaListDropZone *newZone(const PatientEntity &patient)
    {
        // The zone wraps a plain label as its content and fills the window.
        auto *zone = new MediaListDropZone(new QLabel(u"Photos"_s), patient, m_window.get());
        zone->resize(m_window->size());
        zone->show();
        return zone;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        m_sim = std::make_unique<PracticeSimProcess>(PracticeSimProcess::Seed::sample);
        QVERIFY2(m_sim->isRunning(), qPrintable(m_sim->errorText()));
        QVERIFY(fillPracticeRegistry(*m_sim, m_log));
    }

    void init()
    {
        // Reset before every test, so medias stored by one test do not remain for the next.
        QVERIFY(m_sim->control(u"/sim/reset"_s, {}));
        m_dialogs = std::make_shared<ScriptedFileDialogs>();
        // Registered anew each time so the service asks this test's ScriptedFileDialogs.
        sl().registerSingleton<MobileMediaService>(std::make_shared<MobileMediaService>(m_dialogs));
        m_window = std::make_unique<QWidget>();
        m_window->resize(1000, 700);
        // Parented to the window, where toastTexts reads the toasts from.
        new ToastHost(m_window.get());
        m_window->show();
    }

    void cleanup() { m_window.reset(); }

    void pickedFilesAreImported_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("toast");
        QTest::newRow("one") << QStringList{u"one.jpg"_s} << u"Photo ajoutée avec succès"_s;
        // The two files also show that ".jpeg" is accepted beside ".jpg" and that extensions match
        // whatever their case.
        QTest::newRow("two") << QStringList{u"two-a.jpeg"_s, u"two-b.JPG"_s}
                             << u"2 photos ajoutées avec succès"_s;
    }

    void pickedFilesAreImported()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, toast);
        const PatientEntity patient = newPatient();
        m_dialogs->openAnswer = files(names);

        // awaitTask runs the whole flow: the scripted picker answers, then each file is uploaded.
        QVERIFY(awaitTask(MediaImportProgressDialog::showImportFlow(m_window.get(), patient, scope()))
                    .succeeded());

        QCOMPARE(m_dialogs->openTitles, QStringList{u"Importer des médias"_s});
        QCOMPARE(m_dialogs->offeredExtensions, (QList<QStringList>{{u"jpg"_s, u"jpeg"_s}}));
        QCOMPARE(toastTexts(m_window.get()), QStringList{toast});
        const QList<MediaEntity> stored = serverMedias(patient);
        QCOMPARE(stored.size(), names.size());
        // After the import the list is asked to scroll to the local day of the first stored media.
        QCOMPARE(scrollDate(patient), std::optional(stored.first().localDay()));
        // The patient's list notifier already holds the new medias; valueOr gives an empty list
        // when it has none.
        QCOMPARE(scope().read(mediaListNotifierProvider(), patient.id())->state().valueOr({}).size(),
                 names.size());
        // QTRY because the progress dialog goes away only after the flow has returned.
        QTRY_VERIFY(!m_window->findChild<MediaImportProgressDialog *>());
    }

    void pickerCancelledDoesNothing()
    {
        const PatientEntity patient = newPatient();
        // openAnswer is left as nullopt, so the picker counts as cancelled: opened once, no toast,
        // no progress dialog, no scroll date.
        QVERIFY(awaitTask(MediaImportProgressDialog::showImportFlow(m_window.get(), patient, scope()))
                    .succeeded());
        QCOMPARE(m_dialogs->openTitles.size(), 1);
        QVERIFY(toastTexts(m_window.get()).isEmpty());
        QVERIFY(!m_window->findChild<MediaImportProgressDialog *>());
        QVERIFY(!scrollDate(patient));
    }

    // "Annuler" while the first upload is slow: that file still arrives, the second is not tried.
    void cancelFromTheDialog()
    {
        const PatientEntity patient = newPatient();
        m_dialogs->openAnswer = files({u"slow.jpg"_s, u"never.jpg"_s});
        // The simulator delays POSTs under this patient's medias path by 1500 ms, long enough to
        // cancel while the first upload is in flight.
        QVERIFY(m_sim->control(
            u"/sim/delay"_s,
            QJsonObject{{u"method"_s, u"POST"_s},
                        {u"pathPrefix"_s, u"/api/users/%1/patients/%2/medias"_s.arg(userId, patient.id())},
                        {u"ms"_s, 1500}}));
        // Started without awaiting so the test can act on the progress dialog while the flow runs.
        auto task = MediaImportProgressDialog::showImportFlow(m_window.get(), patient, scope());
        MediaImportProgressDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = m_window->findChild<MediaImportProgressDialog *>()));
        QTRY_COMPARE(dialog->progressWidget()->fileNameText(), u"slow.jpg"_s);
        // The count shows finished files: 0 of 2 while the first upload is still under way.
        QCOMPARE(dialog->progressWidget()->countText(), u"0 / 2"_s);
        QCOMPARE(dialog->progressWidget()->percentText(), u"0%"_s);
        DemoScreen::screenshot(dialog, u"media_import_progress"_s);
        dialog->reject(); // Escape does not close it
        QVERIFY(dialog->isVisible());
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        // After the click the button stays disabled while the upload in flight finishes.
        QVERIFY(!dialog->cancelButton()->isEnabled());
        QVERIFY(awaitTask(std::move(task)).succeeded());

        // The finished upload is announced before the cancellation notice.
        QCOMPARE(toastTexts(m_window.get()),
                 (QStringList{u"Photo ajoutée avec succès"_s, u"Import annulé"_s}));
        const QList<MediaEntity> stored = serverMedias(patient);
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().id(), u"slow.jpg"_s);
    }

    void progressDisplay_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<bool>("determinate");
        QTest::newRow("start") << 0 << 4 << u"0 / 4"_s << u"0%"_s << true;
        QTest::newRow("one of four") << 1 << 4 << u"1 / 4"_s << u"25%"_s << true;
        // The percentage is rounded: 2 of 3 is 66.67%, shown as 67%.
        QTest::newRow("two of three") << 2 << 3 << u"2 / 3"_s << u"67%"_s << true;
        QTest::newRow("end") << 4 << 4 << u"4 / 4"_s << u"100%"_s << true;
        // A total of 0 makes the widget indeterminate and leaves both texts empty.
        QTest::newRow("no files yet") << 0 << 0 << QString() << QString() << false;
    }

    void progressDisplay()
    {
        QFETCH(int, current);
        QFETCH(int, total);
        QFETCH(QString, count);
        QFETCH(QString, percent);
        QFETCH(bool, determinate);
        // The dialog is fed its progress directly, without any import running.
        MediaImportProgressDialog dialog(m_window.get());
        dialog.showProgress(current, total, u"IMG_0001.jpg"_s);
        QCOMPARE(dialog.progressWidget()->isDeterminate(), determinate);
        QCOMPARE(dialog.progressWidget()->countText(), count);
        QCOMPARE(dialog.progressWidget()->percentText(), percent);
        QCOMPARE(dialog.findChild<QLabel *>(u"importTitle"_s)->text(), u"Import des médias..."_s);
        QCOMPARE(dialog.findChild<QLabel *>(u"importPreparing"_s)->text(), u"Préparation de l'import..."_s);
        QCOMPARE(dialog.cancelButton()->text(), u"Annuler"_s);
    }

    // A PNG, a JPEG that no longer exists and a good JPEG dropped together.
    void mixedDropOpensTheResultDialog()
    {
        const PatientEntity patient = newPatient();
        MediaListDropZone *zone = newZone(patient);
        const QStringList paths = files({u"scan.png"_s, u"gone.jpg"_s, u"good.jpg"_s}, {u"gone.jpg"_s});

        drop(zone, paths);

        QVERIFY(!zone->isDropLayerShown());
        // Up to 10 seconds for good.jpg to upload to the simulator before the result dialog shows.
        QTRY_VERIFY_WITH_TIMEOUT(resultDialog() && resultDialog()->isVisible(), 10000);
        QDialog *dialog = resultDialog();
        QCOMPARE(dialog->findChild<QLabel *>(u"resultTitle"_s)->text(), u"Résultat de l'import"_s);
        QCOMPARE(dialog->findChild<QWidget *>(u"successBadge"_s)->findChild<QLabel *>(u"badgeText"_s)->text(),
                 u"1 fichier(s) importé(s)"_s);
        QCOMPARE(dialog->findChild<QWidget *>(u"errorBadge"_s)->findChild<QLabel *>(u"badgeText"_s)->text(),
                 u"2 fichier(s) en erreur"_s);
        // Error rows list bare file names, gone.jpg before scan.png, with not-found for the
        // missing file and unsupported type for the PNG.
        QCOMPARE(texts(dialog->findChildren<QLabel *>(u"errorFileName"_s)),
                 (QStringList{u"gone.jpg"_s, u"scan.png"_s}));
        QCOMPARE(texts(dialog->findChildren<QLabel *>(u"errorMessage"_s)),
                 (QStringList{u"Fichier non trouvé"_s, u"Type de fichier non supporté"_s}));
        QVERIFY(!dialog->findChild<QLabel *>(u"importCancelledNote"_s));
        DemoScreen::screenshot(dialog, u"media_import_result"_s);

        // The full-path button of the first error row opens a dialog showing paths.at(1), the
        // complete path of gone.jpg.
        QToolButton *fullPath = dialog->findChild<QToolButton *>(u"fullPathButton"_s);
        QCOMPARE(fullPath->toolTip(), u"Voir le chemin complet"_s);
        fullPath->click();
        QDialog *pathDialog = nullptr;
        QTRY_VERIFY((pathDialog = m_window->findChild<QDialog *>(u"fullPathDialog"_s)));
        QCOMPARE(pathDialog->windowTitle(), u"Chemin complet du fichier"_s);
        QCOMPARE(pathDialog->findChild<QLabel *>(u"fullPath"_s)->text(), paths.at(1));
        pathDialog->accept();

        // The scroll date waits for the result dialog to close.
        QVERIFY(!scrollDate(patient));
        dialog->findChild<QPushButton *>(u"closeResultButton"_s)->click();
        QVERIFY(scrollDate(patient));
        QTRY_VERIFY(!resultDialog());
    }

    void goodDropSaysHowMany()
    {
        const PatientEntity patient = newPatient();
        drop(newZone(patient), files({u"d1.jpg"_s, u"d2.jpg"_s}));
        // A fully successful drop ends with a count toast and no result dialog.
        QTRY_COMPARE(toastTexts(m_window.get()), QStringList{u"2 médias importés."_s});
        QVERIFY(scrollDate(patient));
        QVERIFY(!resultDialog());
    }

    void dropOfNothingValid()
    {
        const PatientEntity patient = newPatient();
        // With no JPEG in the drop, the flow stops with a toast before any progress dialog
        // appears.
        drop(newZone(patient), files({u"only.png"_s, u"notes.txt"_s}));
        QCOMPARE(toastTexts(m_window.get()), QStringList{u"Aucun fichier valide à importer."_s});
        QVERIFY(!m_window->findChild<MediaImportProgressDialog *>());
        QVERIFY(!resultDialog());
    }

    void resultPiecesForOtherItems()
    {
        // Zero and zero build no header at all.
        QVERIFY(!MediaImportResultHelper::buildCountsHeader(0, 0, u"fichier(s) transféré(s)"_s));
        // The helper's widgets come back without a parent, so unique_ptr owns and deletes them.
        std::unique_ptr<QWidget> header(
            MediaImportResultHelper::buildCountsHeader(3, 0, u"fichier(s) transféré(s)"_s));
        // With counts 3 and 0 only the error badge is built, so the first count feeds the error
        // badge and the second the success badge.
        QVERIFY(!header->findChild<QWidget *>(u"successBadge"_s));
        QVERIFY(header->findChild<QWidget *>(u"errorBadge"_s));

        const QList<TransferFailure> failures{{u"/a/x.jpg"_s, u"Déjà existant sur le serveur (doublon)."_s},
                                              {u"/b/y.jpg"_s, u"Erreur"_s}};
        // Any item type works through two accessors, one for the path and one for the reason; a
        // row shows only the file name of the path, so /a/x.jpg becomes x.jpg.
        std::unique_ptr<QWidget> rows(MediaImportResultHelper::buildErrorRows(
            nullptr, failures, [](const TransferFailure &item) { return item.file; },
            [](const TransferFailure &item) { return item.reason; }));
        QCOMPARE(texts(rows->findChildren<QLabel *>(u"errorFileName"_s)),
                 (QStringList{u"x.jpg"_s, u"y.jpg"_s}));
        QCOMPARE(texts(rows->findChildren<QLabel *>(u"errorMessage"_s)),
                 (QStringList{u"Déjà existant sur le serveur (doublon)."_s, u"Erreur"_s}));
    }
};

VELTARO_TEST_MAIN(TestMediaImportDialogs)
#include "test_media_import_dialogs.moc"
