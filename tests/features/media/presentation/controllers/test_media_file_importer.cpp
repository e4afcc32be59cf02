/*
 * Exercises MediaFileImporter against a practice simulator process. Each test creates a fresh
 * patient, writes files into a temporary folder and awaits importFiles through run, which stops
 * everything with qFatal only when the task itself fails, so per-file problems must surface as
 * rows of MediaImportResult. A recorder callback turns every progress call into a "current/total
 * name" string in m_progress, so tests can assert the exact call sequence. init resets the
 * simulator and the recorded progress before each test, so fail rules and progress never carry
 * over between tests. The last tests cover MediaImportResult's value behaviour and
 * FileHelper::getFormattedFileSize on their own.
 */
#include "core/di/service_locator.h"
#include "core/state/state_scope.h"
#include "core/utils/file_helper.h"
#include "features/media/application/media_application_service.h"
#include "features/media/application/providers/media_list_notifier_provider.h"
#include "features/media/domain/usecases/get_medias_use_case.h"
#include "features/media/presentation/controllers/media_file_importer.h"
#include "features/patient/domain/usecases/create_patient_use_case.h"
#include "support/await_task.h"
#include "support/isolated_user_folders.h"
#include "support/media_import_fixtures.h"
#include "support/picture_fixtures.h"
#include "support/practice_registry.h"

#include <QBuffer>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimeZone>

#include <stop_token>

using namespace Qt::StringLiterals;

class TestMediaFileImporter : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<PracticeSimProcess> m_sim;
    std::shared_ptr<RecordingLogRepository> m_log = std::make_shared<RecordingLogRepository>();
    std::unique_ptr<MediaFileImporter> m_importer;
    QTemporaryDir m_folder;
    QStringList m_progress; // "current/total name", "-" for no name
    // Counter behind newPatient's names, "Patient 1", "Patient 2" and so on, one per call and
    // never reset between tests.
    int m_patientCount = 0;

    const QString userId = PracticeSimProcess::sampleUserId;

    StateScope &scope() { return *sl().get<StateScope>(); }

    PatientEntity newPatient() { return newImportPatient(u"Patient %1"_s.arg(++m_patientCount)); }

    QStringList files(const QStringList &names, const QStringList &missing = {})
    {
        // Writes each named file into m_folder and returns their paths in the given order; names
        // also listed in missing are left absent on disk, as the "Fichier non trouvé" row for
        // gone.jpg shows.
        return writeImportFiles(m_folder.path(), names, missing);
    }

    // Builds a progress callback that records each call into m_progress and then forwards current
    // and name to also, when given; total is recorded but not forwarded. For example a call (1, 4,
    // "scan.png") records "1/4 scan.png", and a call with no name records "1/4 -".
    MediaFileImporter::Progress recorder(std::function<void(int, const std::optional<QString> &)> also = {})
    {
        return [this, also](int current, int total, const std::optional<QString> &name) {
            m_progress.append(u"%1/%2 %3"_s.arg(current).arg(total).arg(name.value_or(u"-"_s)));
            if (also)
                also(current, name);
        };
    }

    MediaImportResult run(const PatientEntity &patient, const QStringList &paths,
                          MediaFileImporter::Progress progress, std::stop_token stop = {})
    {
        const auto outcome =
            awaitTask(m_importer->importFiles(paths, std::move(progress), patient, scope(), userId, stop));
        // Only a failure of the import task itself lands here; refused, missing or unsupported
        // files are expected as error rows inside the returned result.
        if (!outcome.succeeded())
            qFatal("the import itself failed");
        return *outcome.value;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        m_sim = std::make_unique<PracticeSimProcess>(PracticeSimProcess::Seed::sample);
        QVERIFY2(m_sim->isRunning(), qPrintable(m_sim->errorText()));
        // Registers the services in the service locator against the simulator, logging to m_log;
        // the importer is built after this because it takes MediaApplicationService from sl().
        QVERIFY(fillPracticeRegistry(*m_sim, m_log));
        m_importer = std::make_unique<MediaFileImporter>(sl().get<MediaApplicationService>());
    }

    void init()
    {
        m_progress.clear();
        // Clears any /sim/fail rule set by an earlier test, so it does not apply here.
        QVERIFY(m_sim->control(u"/sim/reset"_s, {}));
    }

    // A PNG, a JPEG gone from the disk, a JPEG and one whose extension is in capitals.
    void mixedFilesAreAccountedInOrder()
    {
        const PatientEntity patient = newPatient();
        // The list is read before the import so the test can check that uploads appear in it
        // without a refresh.
        const auto list = scope().read(mediaListNotifierProvider(), patient.id());
        const QStringList paths =
            files({u"scan.png"_s, u"gone.jpg"_s, u"good.jpg"_s, u"photo.JPG"_s}, {u"gone.jpg"_s});

        const MediaImportResult result = run(patient, paths, recorder());

        QCOMPARE(result.importedCount(), 2);
        QCOMPARE(result.errors(), (QList<MediaImportError>{{paths.at(0), u"Type de fichier non supporté"_s},
                                                           {paths.at(1), u"Fichier non trouvé"_s}}));
        QVERIFY(!result.wasCancelled());
        // The sequence shows the protocol: one nameless call before any file, then for each file a
        // call with the count done so far and its name, another with the count after it, and a
        // final nameless call with the total. Failed files advance the count like successful ones:
        // scan.png and gone.jpg still move it from 0 to 2.
        QCOMPARE(m_progress, (QStringList{u"0/4 -"_s, u"0/4 scan.png"_s, u"1/4 scan.png"_s, u"1/4 gone.jpg"_s,
                                          u"2/4 gone.jpg"_s, u"2/4 good.jpg"_s, u"3/4 good.jpg"_s,
                                          u"3/4 photo.JPG"_s, u"4/4 photo.JPG"_s, u"4/4 -"_s}));
        const QList<MediaEntity> stored = serverMedias(patient);
        QCOMPARE(stored.size(), 2);
        // Stored media carry the uploaded file name as id here, so photo.JPG, the last file
        // imported, is found by that id.
        const auto last = std::find_if(stored.cbegin(), stored.cend(),
                                       [](const MediaEntity &media) { return media.id() == u"photo.JPG"_s; });
        QVERIFY(last != stored.cend());
        // lastDate and lastDay must match photo.JPG, the last upload, not good.jpg.
        QCOMPARE(result.lastDate(), std::optional(last->lastModifiedDate()));
        QCOMPARE(result.lastDay(), std::optional(last->localDay()));
        // The uploads showed in the patient's list as they arrived.
        QCOMPARE(list->state().valueOr({}).size(), 2);
    }

    void nothingToImport()
    {
        // With no paths the result equals a default MediaImportResult and the progress callback is
        // never called, not even for a 0/0 start.
        const MediaImportResult result = run(newPatient(), {}, recorder());
        QCOMPARE(result, MediaImportResult());
        QVERIFY(m_progress.isEmpty());
        QVERIFY(!result.lastDate());
    }

    // The server refuses the first upload; the next file still goes.
    void serverRefusalIsAResultRow()
    {
        const PatientEntity patient = newPatient();
        // The fail rule targets POST under this patient's media path; the result shows it refuses
        // only the first upload, since second.jpg is stored.
        QVERIFY(m_sim->control(
            u"/sim/fail"_s,
            QJsonObject{{u"method"_s, u"POST"_s},
                        {u"pathPrefix"_s, u"/api/users/%1/patients/%2/medias"_s.arg(userId, patient.id())},
                        {u"status"_s, 500},
                        {u"code"_s, u"INTERNAL_ERROR"_s},
                        {u"message"_s, u"disk full"_s}}));
        const QStringList paths = files({u"first.jpg"_s, u"second.jpg"_s});

        // An empty Progress is passed here, so the import must run without any progress callback.
        const MediaImportResult result = run(patient, paths, {});

        QCOMPARE(result.importedCount(), 1);
        // The server's 500 reply reaches the row as the user-facing French message, not the
        // simulator's "disk full" text.
        QCOMPARE(result.errors(), (QList<MediaImportError>{
                                      {paths.at(0), u"Erreur interne du serveur.\nUne erreur s'est produite "
                                                    u"côté serveur. Veuillez réessayer plus tard."_s}}));
        QCOMPARE(serverMedias(patient).size(), 1);
        QCOMPARE(serverMedias(patient).first().id(), u"second.jpg"_s);
    }

    void cancelTakesEffectBetweenFiles()
    {
        const PatientEntity patient = newPatient();
        const QStringList paths = files({u"c1.jpg"_s, u"c2.jpg"_s, u"c3.jpg"_s});
        std::stop_source stop;
        // Asked while the first file is in hand: that one still arrives, the others are not tried.
        const MediaImportResult result = run(patient, paths, recorder([&](int current, const auto &name) {
                                                 // current == 0 with a name is the call just before
                                                 // c1.jpg is uploaded; the nameless 0/3 start call
                                                 // does not trigger the stop.
                                                 if (current == 0 && name)
                                                     stop.request_stop();
                                             }),
                                             stop.get_token());

        QCOMPARE(result.importedCount(), 1);
        QVERIFY(result.wasCancelled());
        QVERIFY(result.errors().isEmpty());
        // After the stop, c1.jpg's completion call 1/3 is still made, then the final nameless call
        // carries the count reached, 1/3 rather than 3/3; c2.jpg and c3.jpg get no calls.
        QCOMPARE(m_progress, (QStringList{u"0/3 -"_s, u"0/3 c1.jpg"_s, u"1/3 c1.jpg"_s, u"1/3 -"_s}));
        QCOMPARE(serverMedias(patient).size(), 1);
    }

    void resultRecords()
    {
        const QDateTime date(QDate(2024, 5, 17), QTime(23, 30), Qt::UTC);
        // One imported file, its date and one error row, built directly without running an import.
        const MediaImportResult result(1, date, {{u"/a/b.png"_s, u"Type de fichier non supporté"_s}});
        QCOMPARE(result.withErrorsAppended({{u"/c.gif"_s, u"x"_s}}).errors().size(), 2);
        // Appending an empty list leaves the result equal to the original.
        QCOMPARE(result.withErrorsAppended({}), result);
        QVERIFY(!(result == MediaImportResult()));
        // lastDate prints in ISO form with milliseconds and a Z suffix for UTC; the error rows are
        // listed inside brackets.
        QCOMPARE(
            result.toString(),
            u"MediaImportResult(importedCount: 1, lastDate: 2024-05-17T23:30:00.000Z, errors: "
            u"[MediaImportError(path: /a/b.png, message: Type de fichier non supporté)], cancelled: false)"_s);
    }

    void formattedFileSize_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        // Zero and negative sizes both print as "0 B" without decimals, while any positive size
        // below 1024 keeps two decimals, as 1 and 1023 show.
        QTest::newRow("negative") << qint64(-5) << u"0 B"_s;
        QTest::newRow("zero") << qint64(0) << u"0 B"_s;
        QTest::newRow("one byte") << qint64(1) << u"1.00 B"_s;
        QTest::newRow("just under a kilobyte") << qint64(1023) << u"1023.00 B"_s;
        // Units step by 1024: 1536 bytes is 1536 / 1024 = 1.50 KB, and 6 MiB plus 512 KiB gives
        // 6.50 MB.
        QTest::newRow("one kilobyte") << qint64(1024) << u"1.00 KB"_s;
        QTest::newRow("one and a half") << qint64(1536) << u"1.50 KB"_s;
        QTest::newRow("camera picture") << qint64(6 * 1024 * 1024 + 512 * 1024) << u"6.50 MB"_s;
        QTest::newRow("gigabytes") << qint64(3) * 1024 * 1024 * 1024 << u"3.00 GB"_s;
        // The largest qint64 is 2^63 - 1, just under 2^63 = 8 × 2^60, so it rounds to 8.00 EB.
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << u"8.00 EB"_s;
    }

    void formattedFileSize()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(FileHelper::getFormattedFileSize(bytes), text);
    }
};

VELTARO_TEST_MAIN(TestMediaFileImporter)
#include "test_media_file_importer.moc"
