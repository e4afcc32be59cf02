#include "core/utils/app_exception.h"
#include "features/api_server/data/datasources/api_server_demo_data_source_impl.h"
#include "features/api_server/data/datasources/api_server_demo_seed.h"
#include "features/api_server/domain/api_server_exception.h"
#include "support/await_task.h"
#include "support/isolated_user_folders.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <functional>

namespace {

// Folder of the bundled pictures; asset() appends file names to it with no separator added.
const QString demoAssets = ApiServerDemoSeed::bundledAssetFolder;
const QString userId = QStringLiteral("demo-local");
// Sample patient ids. A medium id is its patient's id, an underscore, then the bundled file name,
// which is how the seed test recovers the file with section('_', 1).
const QString claire = QStringLiteral("demo-patient-1");
const QString hugo = QStringLiteral("demo-patient-2");
const QString camille = QStringLiteral("demo-patient-3");
const QString hugoFirst = QStringLiteral("demo-patient-2_hugo_01.jpg");
const QString hugoSecond = QStringLiteral("demo-patient-2_hugo_02.jpg");

// Reads a bundled picture, or returns empty bytes if the file cannot be opened, so a missing file
// makes the comparisons fail instead of throwing.
QByteArray asset(const QString &fileName)
{
    QFile file(demoAssets + fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Encodes a solid 120x80 image as PNG. Its bytes differ from every bundled JPEG, so replacements
// and uploads can be told apart from the sample.
QByteArray pngPicture()
{
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(QColor(0x2e, 0x7d, 0x32));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Parses the sample's date format. With no offset in the text, the result is in local time.
QDateTime parsed(const QString &text)
{
    return QDateTime::fromString(text, Qt::ISODateWithMs);
}

// The record was written between `before` and now, in local time, without a zone designator.
bool writtenSince(const QString &text, const QDateTime &before)
{
    // at.msecsTo(before) <= 1 lets the stored time be at most 1 ms earlier than `before`. For
    // example, with `before` at 12:00:00.250, a text of 12:00:00.249 passes and 12:00:00.248
    // fails.
    const QDateTime at = parsed(text);
    return at.isValid() && at.timeSpec() == Qt::LocalTime && !text.endsWith(QLatin1Char('Z')) &&
           at.msecsTo(before) <= 1 && at <= QDateTime::currentDateTime();
}

// Keeps the list order, so comparisons also check the order in which records are returned.
QStringList idsOf(const QList<PatientModel> &patients)
{
    QStringList ids;
    for (const PatientModel &patient : patients)
        ids << patient.id;
    return ids;
}

QStringList idsOf(const QList<MediaModel> &media)
{
    QStringList ids;
    for (const MediaModel &medium : media)
        ids << medium.id;
    return ids;
}

// Awaits the task and returns its failure as an ApiServerException, if it has one, so each case
// can compare with == against an expected optional.
template <typename T> std::optional<ApiServerException> apiFailure(QCoro::Task<T> task)
{
    return awaitTask(std::move(task)).template failureAs<ApiServerException>();
}

// bytesForUrl reports errors by throwing rather than through a task. This turns the throw into a
// value, and gives nullopt when the bytes come back.
std::optional<ApiServerException> urlFailure(const ApiServerDemoDataSourceImpl &source, const QString &url)
{
    try {
        source.bytesForUrl(url);
    } catch (const ApiServerException &failure) {
        return failure;
    }
    return std::nullopt;
}

// The failure expected for missing records: code NOT_FOUND and status 404, with a message that
// depends on what was missing.
ApiServerException notFound(const QString &message)
{
    return ApiServerException(QStringLiteral("NOT_FOUND"), message, 404);
}

// A fresh source holds nothing until resetToSeed runs. This returns null if the reset fails, which
// each caller turns into a failed QVERIFY.
std::unique_ptr<ApiServerDemoDataSourceImpl> seededSource()
{
    auto source = std::make_unique<ApiServerDemoDataSourceImpl>();
    const auto reset = awaitTask(source->resetToSeed());
    if (!reset.succeeded())
        return nullptr;
    return source;
}

} // namespace

class TestApiServerDemoDataSourceImpl : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void seedHoldsTheSamplePracticeDatedFromNow()
    {
        // A fixed local time, so every seed date can be checked literally: the first patient is
        // dated five days back, the second eleven and the third eighteen, each at 10:00.
        const QDateTime now(QDate(2025, 1, 20), QTime(15, 30, 12), Qt::LocalTime);
        const ApiServerDemoSeed seed(now, demoAssets);

        QCOMPARE(seed.patients(),
                 (QList<PatientModel>{{claire, QStringLiteral("Claire"), QStringLiteral("Martin"),
                                       QStringLiteral("2025-01-15T10:00:00.000")},
                                      {hugo, QStringLiteral("Hugo"), QStringLiteral("Roux"),
                                       QStringLiteral("2025-01-09T10:00:00.000")},
                                      {camille, QStringLiteral("Camille"), QStringLiteral("Moreau"),
                                       QStringLiteral("2025-01-02T10:00:00.000")}}));
        const QList<MediaModel> claireMedia = seed.mediaByPatient().value(claire);
        // 28 + 2 + 3 = 33 media, which matches the size of the bytes map and the stats checked in
        // later tests.
        QCOMPARE(claireMedia.size(), 28);
        QCOMPARE(seed.mediaByPatient().value(camille).size(), 3);
        QCOMPARE(seed.mediaByPatient().size(), 3);
        QCOMPARE(seed.bytesByMediaId().size(), 33);

        // Eleven days ago at ten, the second picture four minutes later.
        QCOMPARE(seed.mediaByPatient().value(hugo),
                 (QList<MediaModel>{
                     {hugoFirst, QStringLiteral("image/jpeg"), asset(QStringLiteral("hugo_01.jpg")).size(),
                      QStringLiteral("2025-01-09T10:00:00.000")},
                     {hugoSecond, QStringLiteral("image/jpeg"), asset(QStringLiteral("hugo_02.jpg")).size(),
                      QStringLiteral("2025-01-09T10:04:00.000")}}));

        // Visits in table order, numbering restarting at each visit.
        QCOMPARE(claireMedia.at(0).id, QStringLiteral("demo-patient-1_claire_v1_02.jpg"));
        // Index 10 is the eleventh picture of the first visit. It is numbered 12 because that
        // visit starts at 02, and ten steps of four minutes put it at 10:40.
        QCOMPARE(claireMedia.at(10).id, QStringLiteral("demo-patient-1_claire_v1_12.jpg"));
        QCOMPARE(claireMedia.at(10).mediaDate, QStringLiteral("2025-01-15T10:40:00.000"));
        QCOMPARE(claireMedia.at(11).id, QStringLiteral("demo-patient-1_claire_v2_01.jpg"));
        // A later visit is dated further back, and its times restart at 10:00 with number 01.
        QCOMPARE(claireMedia.at(11).mediaDate, QStringLiteral("2024-12-09T10:00:00.000"));
        QCOMPARE(claireMedia.at(17).id, QStringLiteral("demo-patient-1_claire_v3_01.jpg"));
        QCOMPARE(claireMedia.last().id, QStringLiteral("demo-patient-1_claire_v4_03.jpg"));
        // v4_03 is the third picture of the fourth visit, so it is two four-minute steps after
        // 10:00, at 10:08.
        QCOMPARE(claireMedia.last().mediaDate, QStringLiteral("2024-07-24T10:08:00.000"));

        // Every picture is a bundled JPEG, its size the number of its bytes.
        for (const QList<MediaModel> &media : seed.mediaByPatient()) {
            for (const MediaModel &medium : media) {
                const QByteArray bytes = seed.bytesByMediaId().value(medium.id);
                // Drops the patient id prefix to get the bundled file name:
                // demo-patient-2_hugo_01.jpg gives hugo_01.jpg.
                const QString fileName = medium.id.section(QLatin1Char('_'), 1);
                QCOMPARE(bytes, asset(fileName));
                QCOMPARE(medium.size, bytes.size());
                // Checks that the bytes decode as a JPEG, not only that they match the file.
                QVERIFY2(!QImage::fromData(bytes, "JPEG").isNull(), qPrintable(fileName));
            }
        }
    }

    void aMissingPictureFailsTheSeedNamingIt()
    {
        // Building a seed reads every picture at once, so a missing folder throws from the
        // constructor. The message carries the full path of the first missing file.
        try {
            ApiServerDemoSeed(QDateTime::currentDateTime(), QStringLiteral("/nonexistent-demo-assets/"));
            QFAIL("the seed was built without its pictures");
        } catch (const AppException &failure) {
            QVERIFY2(failure.message().contains(QStringLiteral("/nonexistent-demo-assets/claire_v1_02.jpg")),
                     qPrintable(failure.message()));
        }

        // A failed reset leaves the previous sample as it was.
        bool failing = false;
        // The builder captures `failing` by reference, so setting it later makes the next
        // resetToSeed build from the missing folder.
        ApiServerDemoDataSourceImpl source([&failing] {
            return ApiServerDemoSeed(QDateTime::currentDateTime(),
                                     failing ? QStringLiteral("/nonexistent-demo-assets/") : demoAssets);
        });
        // Before any reset the source holds no patients.
        QVERIFY(awaitTask(source.getPatients(userId)).value->isEmpty());
        QVERIFY(awaitTask(source.resetToSeed()).succeeded());
        QVERIFY(awaitTask(source.deletePatient(hugo, userId)).succeeded());
        failing = true;
        // The failed reset reports an AppException, and the next line shows the deletion made
        // before it still stands.
        QVERIFY(awaitTask(source.resetToSeed()).failureAs<AppException>());
        QCOMPARE(idsOf(*awaitTask(source.getPatients(userId)).value), (QStringList{claire, camille}));
    }

    void everyReadOperationAnswersFromTheSample()
    {
        const auto source = seededSource();
        QVERIFY(source);

        // These calls only acknowledge: none of them changes the sample.
        QVERIFY(awaitTask(source->initUser(userId)).succeeded());
        QCOMPARE(awaitTask(source->getStatus()).value, std::optional(StatusModel{QStringLiteral("ok")}));
        QCOMPARE(awaitTask(source->getStatusWithIp(QStringLiteral("127.0.0.9"))).value,
                 std::optional(StatusModel{QStringLiteral("ok")}));
        QVERIFY(awaitTask(source->notifyPatientOpened(hugo, userId)).succeeded());
        QVERIFY(awaitTask(source->notifyPatientClosed(userId)).succeeded());

        const QList<PatientModel> patients = *awaitTask(source->getPatients(userId)).value;
        QCOMPARE(idsOf(patients), (QStringList{claire, hugo, camille}));
        QCOMPARE(awaitTask(source->getMedias(claire, userId)).value->size(), 28);
        QCOMPARE(awaitTask(source->getMedias(hugo, userId)).value->size(), 2);
        QCOMPARE(awaitTask(source->getMedias(camille, userId)).value->size(), 3);
        // UserStatsModel holds the patient count and then the photo count: 3 patients and 33
        // pictures.
        QCOMPARE(awaitTask(source->getUserStats(userId)).value, std::optional(UserStatsModel{3, 33}));

        // Both renditions and all three addresses give the stored picture.
        const QByteArray hugoBytes = asset(QStringLiteral("hugo_01.jpg"));
        QVERIFY(!hugoBytes.isEmpty());
        // The demo keeps one copy of each picture, so the raw and preview renditions give the same
        // bytes.
        QCOMPARE(awaitTask(source->getRaw(hugoFirst, hugo, userId)).value, std::optional(hugoBytes));
        QCOMPARE(awaitTask(source->getPreview(hugoFirst, hugo, userId)).value, std::optional(hugoBytes));
        const QStringList urls{source->getThumbnailUrl(hugoFirst, hugo, userId),
                               source->getRawUrl(hugoFirst, hugo, userId),
                               source->getPreviewUrl(hugoFirst, hugo, userId)};
        QCOMPARE(urls, (QStringList{QStringLiteral("demo://media/demo-patient-2_hugo_01.jpg/thumbnail"),
                                    QStringLiteral("demo://media/demo-patient-2_hugo_01.jpg/raw"),
                                    QStringLiteral("demo://media/demo-patient-2_hugo_01.jpg/preview")}));
        for (const QString &url : urls)
            QCOMPARE(source->bytesForUrl(url), hugoBytes);

        // The list handed out is a copy.
        QList<PatientModel> copy = *awaitTask(source->getPatients(userId)).value;
        // Clearing the copy must leave the source's own list at 3.
        copy.clear();
        QCOMPARE(awaitTask(source->getPatients(userId)).value->size(), 3);
    }

    void patientsAreCreatedRenamedAndDeleted()
    {
        const auto source = seededSource();
        QVERIFY(source);
        const QDateTime before = QDateTime::currentDateTime();

        QStringList createdIds;
        for (int index = 0; index < 3; ++index) {
            const PatientModel created =
                *awaitTask(source->createPatient(QStringLiteral("Léa"), QStringLiteral("Petit"), userId))
                     .value;
            QVERIFY2(created.id.startsWith(QStringLiteral("demo-p-")), qPrintable(created.id));
            // The part after demo-p- is a number larger than the start time in microseconds minus
            // one millisecond (before in ms × 1000 − 1000).
            QVERIFY(created.id.mid(7).toLongLong() > before.toMSecsSinceEpoch() * 1000 - 1000);
            QCOMPARE(created.firstName, QStringLiteral("Léa"));
            QCOMPARE(created.lastName, QStringLiteral("Petit"));
            QVERIFY2(writtenSince(created.lastModifiedDate, before), qPrintable(created.lastModifiedDate));
            QCOMPARE(awaitTask(source->getMedias(created.id, userId)).value,
                     std::optional(QList<MediaModel>{}));
            createdIds << created.id;
        }
        // Created one right after another, the ids still differ.
        QCOMPARE(QSet<QString>(createdIds.cbegin(), createdIds.cend()).size(), 3);
        // New patients are added after the sample ones, in the order they were created.
        QCOMPARE(idsOf(*awaitTask(source->getPatients(userId)).value),
                 (QStringList{claire, hugo, camille} + createdIds));

        const PatientModel renamed =
            *awaitTask(
                 source->updatePatient(QStringLiteral("Hugo"), QStringLiteral("Roux-Garnier"), hugo, userId))
                 .value;
        QCOMPARE(renamed.id, hugo);
        QCOMPARE(renamed.lastName, QStringLiteral("Roux-Garnier"));
        QVERIFY(writtenSince(renamed.lastModifiedDate, before));
        // The renamed patient stays at index 1, its place in the sample.
        QCOMPARE(awaitTask(source->getPatients(userId)).value->at(1), renamed);

        // A deleted patient takes its pictures along.
        const QString claireUrl =
            source->getRawUrl(QStringLiteral("demo-patient-1_claire_v2_03.jpg"), claire, userId);
        QVERIFY(!source->bytesForUrl(claireUrl).isEmpty());
        // Deleting the patient also removes its pictures' bytes, so the address fetched above now
        // fails.
        QVERIFY(awaitTask(source->deletePatient(claire, userId)).succeeded());
        QCOMPARE(urlFailure(*source, claireUrl),
                 std::optional(notFound(QStringLiteral("Demo media not found"))));
        QCOMPARE(apiFailure(source->getMedias(claire, userId)),
                 std::optional(notFound(QStringLiteral("Demo patient not found"))));
        // 3 sample + 3 created − 1 deleted = 5 patients, and 33 − 28 pictures of the deleted
        // patient = 5 pictures.
        QCOMPARE(awaitTask(source->getUserStats(userId)).value, std::optional(UserStatsModel{5, 5}));
    }

    void uploadNamesAndTypesTheMediumAndTouchesThePatient_data()
    {
        // The path is cut at either separator, the extension is matched without regard to case,
        // and an unknown or missing extension falls back to image/jpeg.
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("idEnd");
        QTest::addColumn<QString>("mimeType");
        QTest::newRow("full path, png") << QStringLiteral("/some/folder/scan.png")
                                        << QStringLiteral("-scan.png") << QStringLiteral("image/png");
        QTest::newRow("windows path, capital JPG")
            << QStringLiteral("C:\\Photos\\IMG_0042.JPG") << QStringLiteral("-IMG_0042.JPG")
            << QStringLiteral("image/jpeg");
        QTest::newRow("extension outside the table")
            << QStringLiteral("radio.zz9") << QStringLiteral("-radio.zz9") << QStringLiteral("image/jpeg");
        QTest::newRow("no extension")
            << QStringLiteral("cliché") << QStringLiteral("-cliché") << QStringLiteral("image/jpeg");
    }

    void uploadNamesAndTypesTheMediumAndTouchesThePatient()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, idEnd);
        QFETCH(QString, mimeType);
        const auto source = seededSource();
        QVERIFY(source);
        const QByteArray bytes = pngPicture();
        const QDateTime before = QDateTime::currentDateTime();

        const auto uploaded = awaitTask(source->uploadMedia(bytes, fileName, camille, userId));
        QVERIFY(uploaded.succeeded());
        const MediaModel medium = *uploaded.value;
        QVERIFY2(medium.id.startsWith(QStringLiteral("demo-")) && medium.id.endsWith(idEnd),
                 qPrintable(medium.id));
        // Between the demo- prefix (5 characters) and the file name, whose row value starts with
        // '-', sits a positive number.
        QVERIFY(medium.id.mid(5).chopped(idEnd.size()).toLongLong() > 0);
        QCOMPARE(medium.mimeType, mimeType);
        QCOMPARE(medium.size, bytes.size());
        QVERIFY(writtenSince(medium.mediaDate, before));

        const QList<MediaModel> media = *awaitTask(source->getMedias(camille, userId)).value;
        // The third patient had 3 pictures, and the upload adds a fourth at the end.
        QCOMPARE(media.size(), 4);
        QCOMPARE(media.last(), medium);
        QCOMPARE(awaitTask(source->getRaw(medium.id, camille, userId)).value, std::optional(bytes));
        QCOMPARE(source->bytesForUrl(source->getThumbnailUrl(medium.id, camille, userId)), bytes);
        // The upload updates the patient's modification date but leaves it at index 2.
        const PatientModel touched = awaitTask(source->getPatients(userId)).value->at(2);
        QCOMPARE(touched.id, camille);
        QVERIFY2(writtenSince(touched.lastModifiedDate, before), qPrintable(touched.lastModifiedDate));
        // 33 + 1 = 34 pictures.
        QCOMPARE(awaitTask(source->getUserStats(userId)).value->photosCount, 34);
    }

    void anEditedMediumKeepsItsPlaceAndADeletedOneIsGone()
    {
        const auto source = seededSource();
        QVERIFY(source);
        const MediaModel original = awaitTask(source->getMedias(hugo, userId)).value->at(0);
        const QByteArray edited = pngPicture();
        const QDateTime before = QDateTime::currentDateTime();

        const MediaModel replaced =
            *awaitTask(source->uploadEditedMedia(edited, hugoFirst, hugo, userId)).value;
        // An edit keeps the id, MIME type and date, and changes only the size to that of the new
        // bytes, even though these bytes are PNG.
        QCOMPARE(replaced, (MediaModel{original.id, original.mimeType, edited.size(), original.mediaDate}));
        QCOMPARE(awaitTask(source->getMedias(hugo, userId)).value->at(0), replaced);
        QCOMPARE(awaitTask(source->getPreview(hugoFirst, hugo, userId)).value, std::optional(edited));
        QVERIFY(writtenSince(awaitTask(source->getPatients(userId)).value->at(1).lastModifiedDate, before));

        const QString secondUrl = source->getPreviewUrl(hugoSecond, hugo, userId);
        QVERIFY(awaitTask(source->deleteMedia(hugoSecond, hugo, userId)).succeeded());
        QCOMPARE(idsOf(*awaitTask(source->getMedias(hugo, userId)).value), QStringList{hugoFirst});
        QCOMPARE(urlFailure(*source, secondUrl),
                 std::optional(notFound(QStringLiteral("Demo media not found"))));
        // 33 − 1 deleted picture = 32, while the patient count stays 3.
        QCOMPARE(awaitTask(source->getUserStats(userId)).value, std::optional(UserStatsModel{3, 32}));
    }

    void unknownPatientsAndMediaFailAsNotFound()
    {
        const auto source = seededSource();
        QVERIFY(source);
        const QString nobody = QStringLiteral("demo-patient-9");
        const std::optional<ApiServerException> patient = notFound(QStringLiteral("Demo patient not found"));
        const std::optional<ApiServerException> media = notFound(QStringLiteral("Demo media not found"));
        const QByteArray bytes = pngPicture();
        // A picture of Hugo asked for under Camille is not hers.
        const QList<std::tuple<const char *, std::function<std::optional<ApiServerException>()>,
                               std::optional<ApiServerException>>>
            cases{
                {"update",
                 [&] {
                     return apiFailure(
                         source->updatePatient(QStringLiteral("A"), QStringLiteral("B"), nobody, userId));
                 },
                 patient},
                {"delete patient", [&] { return apiFailure(source->deletePatient(nobody, userId)); },
                 patient},
                {"media list", [&] { return apiFailure(source->getMedias(nobody, userId)); }, patient},
                {"upload",
                 [&] {
                     return apiFailure(source->uploadMedia(bytes, QStringLiteral("a.jpg"), nobody, userId));
                 },
                 patient},
                {"edit, unknown patient",
                 [&] { return apiFailure(source->uploadEditedMedia(bytes, hugoFirst, nobody, userId)); },
                 patient},
                {"edit, other patient's picture",
                 [&] { return apiFailure(source->uploadEditedMedia(bytes, hugoFirst, camille, userId)); },
                 media},
                {"delete media",
                 [&] { return apiFailure(source->deleteMedia(QStringLiteral("x.jpg"), hugo, userId)); },
                 media},
                {"raw", [&] { return apiFailure(source->getRaw(QStringLiteral("x.jpg"), hugo, userId)); },
                 media},
                {"preview", [&] { return apiFailure(source->getPreview(hugoFirst, nobody, userId)); },
                 patient},
            };
        // Runs every case in turn and names the one that differs.
        for (const auto &[name, call, expected] : cases)
            QVERIFY2(call() == expected, name);
        // Nothing changed on the way.
        QCOMPARE(awaitTask(source->getUserStats(userId)).value, std::optional(UserStatsModel{3, 33}));
    }

    void mediaAddressesOutsideTheSampleFail_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("message");
        QTest::newRow("other host") << QStringLiteral("demo://other/demo-patient-2_hugo_01.jpg/raw")
                                    << QStringLiteral("Unknown demo media URL");
        QTest::newRow("no segment") << QStringLiteral("demo://media/")
                                    << QStringLiteral("Unknown demo media URL");
        QTest::newRow("server address")
            << QStringLiteral(
                   "http://127.0.0.1:32768/api/users/u/patients/p/medias/demo-patient-2_hugo_01.jpg/raw")
            << QStringLiteral("Unknown demo media URL");
        QTest::newRow("unknown medium") << QStringLiteral("demo://media/demo-patient-2_hugo_07.jpg/raw")
                                        << QStringLiteral("Demo media not found");
    }

    void mediaAddressesOutsideTheSampleFail()
    {
        QFETCH(QString, url);
        QFETCH(QString, message);
        const auto source = seededSource();
        QVERIFY(source);
        // Every bad address fails with NOT_FOUND and status 404. Only the message tells the two
        // kinds apart.
        QCOMPARE(urlFailure(*source, url), std::optional(notFound(message)));
    }

    void anIdWithReservedCharactersTravelsEncodedInItsAddress()
    {
        const auto source = seededSource();
        QVERIFY(source);
        const QByteArray bytes = pngPicture();
        const MediaModel medium =
            *awaitTask(source->uploadMedia(bytes, QStringLiteral("Photo #3 été.png"), hugo, userId)).value;
        const QString url = source->getRawUrl(medium.id, hugo, userId);
        // Standard percent-encoding: a space becomes %20, # becomes %23, and é becomes its UTF-8
        // bytes %C3%A9. bytesForUrl must decode it back to the stored id.
        QVERIFY2(url.endsWith(QStringLiteral("-Photo%20%233%20%C3%A9t%C3%A9.png/raw")), qPrintable(url));
        QCOMPARE(source->bytesForUrl(url), bytes);
    }

    void resettingAgainRestoresTheSample()
    {
        const auto source = seededSource();
        QVERIFY(source);
        const QList<PatientModel> seeded = *awaitTask(source->getPatients(userId)).value;
        const QList<MediaModel> hugoMedia = *awaitTask(source->getMedias(hugo, userId)).value;
        // Makes one change of each kind (create, delete patient, edit, delete medium) so the reset
        // has something to undo.
        QVERIFY(awaitTask(source->createPatient(QStringLiteral("Léa"), QStringLiteral("Petit"), userId))
                    .succeeded());
        QVERIFY(awaitTask(source->deletePatient(claire, userId)).succeeded());
        QVERIFY(awaitTask(source->uploadEditedMedia(pngPicture(), hugoFirst, hugo, userId)).succeeded());
        QVERIFY(awaitTask(source->deleteMedia(hugoSecond, hugo, userId)).succeeded());

        // Reset builds a fresh seed and replaces the whole store, so every change above is undone.
        QVERIFY(awaitTask(source->resetToSeed()).succeeded());
        QCOMPARE(idsOf(*awaitTask(source->getPatients(userId)).value), idsOf(seeded));
        QCOMPARE(awaitTask(source->getMedias(hugo, userId)).value, std::optional(hugoMedia));
        QCOMPARE(awaitTask(source->getUserStats(userId)).value, std::optional(UserStatsModel{3, 33}));
        QCOMPARE(source->bytesForUrl(source->getRawUrl(hugoFirst, hugo, userId)),
                 asset(QStringLiteral("hugo_01.jpg")));
        // The deleted patient's pictures are back as well, reachable by their address.
        QVERIFY(!source->bytesForUrl(QStringLiteral("demo://media/demo-patient-1_claire_v1_02.jpg/raw"))
                     .isEmpty());
    }
};

VELTARO_TEST_MAIN(TestApiServerDemoDataSourceImpl)
#include "test_api_server_demo_data_source_impl.moc"
