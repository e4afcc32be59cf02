/*
 * Checks MediaUtils, which groups pictures by local day with the newest first, keeps one order for
 * sorting and insertion, and derives display and download names. It also checks that
 * GetMediasUseCase lists only JPEG pictures and turns a missing folder into an empty list. Each
 * test sets the time zone through TZ before making entities, because an entity works its local day
 * out when it is built. cleanup puts the zone back to Europe/Paris after every test.
 */
#include "core/utils/iso_date_time.h"
#include "features/api_server/domain/api_server_exception.h"
#include "features/media/domain/media_constants.h"
#include "features/media/domain/usecases/get_medias_use_case.h"
#include "features/media/domain/utils/media_utils.h"
#include "support/await_task.h"
#include "support/isolated_user_folders.h"
#include "support/recording_log_repository.h"
#include "support/scripted_api_server_repository.h"

#include <QTest>

#include <ctime>

namespace {

MediaEntity media(const QString &id, const QString &date, const QString &type = QStringLiteral("image/jpeg"))
{
    // The size is fixed at 1000, so two of these differ only by id, date and type.
    return MediaEntity(id, IsoDateTime::parse(date), type, 1000);
}

// "id date" texts made into entities.
QList<MediaEntity> madeIn(const QStringList &texts)
{
    QList<MediaEntity> list;
    for (const QString &text : texts)
        list << media(text.section(QLatin1Char(' '), 0, 0), text.section(QLatin1Char(' '), 1));
    return list;
}

void useTimeZone(const QByteArray &zone)
{
    // Setting TZ only changes the environment, and tzset makes the C runtime read it again so that
    // later local-time conversions use the new zone.
    qputenv("TZ", zone);
    tzset();
}

// "day: id id, day: id" in group order.
QString describe(const QList<MediaGroupModel> &groups)
{
    QStringList parts;
    for (const MediaGroupModel &group : groups) {
        QStringList ids;
        for (const MediaEntity &entry : group.medias)
            ids << entry.id();
        // Only the date part of each group's start is shown, in ISO form.
        parts << group.date.date().toString(Qt::ISODate) + QStringLiteral(": ") + ids.join(QLatin1Char(' '));
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace

class TestMediaUtils : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { useTimeZone("Europe/Paris"); }

    void groupsByLocalDay_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QStringList>("mediaTexts");
        QTest::addColumn<QString>("expected");
        // In Paris summer time (UTC+2), 21:30Z is 23:30 on May 2 and 22:30Z is 00:30 on May 3, so
        // the later picture opens a newer day listed first.
        QTest::newRow("00:30 local arrives as the evening before in UTC")
            << QByteArray("Europe/Paris")
            << QStringList{"late.jpg 2024-05-02T21:30:00Z", "night.jpg 2024-05-02T22:30:00Z"}
            << "2024-05-03: night.jpg, 2024-05-02: late.jpg";
        QTest::newRow("same instants in UTC itself")
            << QByteArray("UTC")
            << QStringList{"late.jpg 2024-05-02T21:30:00Z", "night.jpg 2024-05-02T22:30:00Z"}
            << "2024-05-02: night.jpg late.jpg";
        // Texts without a zone are taken as local times, so 00:30 and 08:00 share May 3 and
        // 23:59:59 stays on May 2.
        QTest::newRow("local texts keep their own day")
            << QByteArray("America/New_York")
            << QStringList{"a.jpg 2024-05-03T00:30:00", "b.jpg 2024-05-02T23:59:59",
                           "c.jpg 2024-05-03T08:00:00"}
            << "2024-05-03: c.jpg a.jpg, 2024-05-02: b.jpg";
        // At UTC-4, 03:30Z is 23:30 on Sep 10, and after the switch to UTC-3, 05:30Z is 02:30 on
        // Sep 11.
        QTest::newRow("day with a skipped midnight (clocks forward at 00:00)")
            << QByteArray("America/Santiago")
            << QStringList{"before.jpg 2022-09-11T03:30:00Z", "after.jpg 2022-09-11T05:30:00Z"}
            << "2022-09-11: after.jpg, 2022-09-10: before.jpg";
        // 22:30Z on Oct 26 is 00:30 local (UTC+2) and 22:30Z on Oct 27 is 23:30 local (UTC+1), so
        // one day holds instants 24 hours apart, while 23:30Z is 00:30 on Oct 28.
        QTest::newRow("25-hour day (clocks back)")
            << QByteArray("Europe/Paris")
            << QStringList{"first.jpg 2024-10-26T22:30:00Z", "last.jpg 2024-10-27T22:30:00Z",
                           "next.jpg 2024-10-27T23:30:00Z"}
            << "2024-10-28: next.jpg, 2024-10-27: last.jpg first.jpg";
        // Equal instants stay in arrival order: a before b.
        QTest::newRow("pictures of one instant keep the order they came in")
            << QByteArray("Europe/Paris")
            << QStringList{"a.jpg 2024-05-02T10:00:00Z", "old.jpg 2024-05-01T10:00:00Z",
                           "b.jpg 2024-05-02T10:00:00Z"}
            << "2024-05-02: a.jpg b.jpg, 2024-05-01: old.jpg";
    }
    void groupsByLocalDay()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QStringList, mediaTexts);
        QFETCH(QString, expected);
        // An entity works its local day out when it is made, so the zone comes first.
        useTimeZone(zone);
        const QList<MediaEntity> medias = madeIn(mediaTexts);
        const QList<MediaGroupModel> groups = MediaUtils::groupMediaByDate(medias);
        QCOMPARE(describe(groups), expected);
        for (const MediaGroupModel &group : groups) {
            QVERIFY(group.date.isValid());
            // Group dates are local times, not UTC.
            QCOMPARE(group.date.timeSpec(), Qt::LocalTime);
        }
        QList<MediaEntity> flat;
        for (const MediaGroupModel &group : groups)
            flat += group.medias;
        // Flattening the groups gives exactly the sorted list, so grouping loses and reorders
        // nothing.
        QCOMPARE(MediaUtils::sortMediaList(medias), flat);

        // One at a time, each arrival inserted where a new picture lands: ahead of its equals.
        QList<MediaEntity> inserted;
        for (const MediaEntity &entry : medias)
            MediaUtils::insertInOrder(inserted, entry);
        // Putting each arrival ahead of its equals matches a stable sort of the reversed input;
        // for a, old, b this gives b a old both ways.
        QCOMPARE(inserted, MediaUtils::sortMediaList(QList<MediaEntity>(medias.crbegin(), medias.crend())));
    }

    void startOfASkippedMidnightIsTheFirstRealMinute()
    {
        useTimeZone("America/Santiago");
        const auto groups = MediaUtils::groupMediaByDate({media("after.jpg", "2022-09-11T05:30:00Z")});
        // Midnight of Sep 11 does not exist there, so the day's start is 01:00.
        QCOMPARE(groups.first().date.time(), QTime(1, 0));
    }

    void namesAndDownloadNames_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("downloadName");
        // Rows cover how the name drops folders (slash or backslash) and only the last extension,
        // and how the download name's extension comes out jpg for jpeg, JPG or an unknown type.
        QTest::newRow("jpg") << "IMG_1.jpg"
                             << "image/jpeg"
                             << "IMG_1"
                             << "IMG_1.jpg";
        QTest::newRow("jpeg becomes jpg") << "scan.jpeg"
                                          << "image/jpeg"
                                          << "scan"
                                          << "scan.jpg";
        QTest::newRow("path in the id") << "2024/05/IMG_7.JPG"
                                        << "image/jpeg"
                                        << "IMG_7"
                                        << "IMG_7.jpg";
        // Only ".png" is removed from "a.b.png", so the name keeps its inner dot.
        QTest::newRow("windows path") << "C:\\photos\\a.b.png"
                                      << "IMAGE/PNG"
                                      << "a.b"
                                      << "a.b.png";
        // With neither an extension nor a known type, the download name falls back to jpg.
        QTest::newRow("no extension, unknown type") << "sans_extension"
                                                    << "application/x-foo"
                                                    << "sans_extension"
                                                    << "sans_extension.jpg";
        QTest::newRow("video") << "clip.mov"
                               << "video/quicktime"
                               << "clip"
                               << "clip.mov";
    }
    void namesAndDownloadNames()
    {
        QFETCH(QString, id);
        QFETCH(QString, type);
        QFETCH(QString, name);
        QFETCH(QString, downloadName);
        const MediaEntity entry(id, QDateTime::currentDateTime(), type, 1);
        QCOMPARE(entry.name(), name);
        QCOMPARE(MediaUtils::downloadName(entry), downloadName);
    }

    void onlyJpegsAreListed()
    {
        auto repository = std::make_shared<ScriptedApiServerRepository>();
        // The type check ignores case, so b.jpg is kept and the png is dropped.
        repository->medias = [] {
            return QList<MediaModel>{{"a.jpg", "image/jpeg", 10, "2024-05-02T10:00:00Z"},
                                     {"b.jpg", "IMAGE/JPEG", 10, "2024-05-03T10:00:00Z"},
                                     {"c.png", "image/png", 10, "2024-05-04T10:00:00Z"},
                                     {"d.jpg", "image/jpeg", 10, "pas une date"}};
        };
        auto log = std::make_shared<RecordingLogRepository>();
        GetMediasUseCase useCase(repository, log);
        const QDateTime before = QDateTime::currentDateTime();
        const auto outcome = awaitTask(useCase.forPatient(QStringLiteral("p1"), QStringLiteral("u1")));
        QVERIFY(outcome.succeeded());
        const QList<MediaEntity> medias = *outcome.value;
        // Three of the four remain, newest first.
        QCOMPARE(medias.size(), 3);
        // The undated one gets "now" and comes first.
        QCOMPARE(medias[0].id(), "d.jpg");
        // An undated picture gets the current time and so sorts ahead of the dated ones.
        QVERIFY(medias[0].lastModifiedDate() >= before);
        QCOMPARE(medias[1].id(), "b.jpg");
        QCOMPARE(medias[2].id(), "a.jpg");
        // An unreadable date is not logged as an error.
        QVERIFY(log->entries.isEmpty());
        QVERIFY(MediaConstants::isValidMimeType(QStringLiteral("Image/Jpeg")));
        // The file picker offers both JPEG spellings.
        QCOMPARE(MediaConstants::getAllowedExtensionsForFilePicker(), (QStringList{"jpg", "jpeg"}));
    }

    void missingFolderIsAnEmptyListOtherFailuresAreLogged()
    {
        auto repository = std::make_shared<ScriptedApiServerRepository>();
        auto log = std::make_shared<RecordingLogRepository>();
        GetMediasUseCase useCase(repository, log);
        // A 404 means the patient has no folder yet: the result is an empty success and nothing is
        // logged.
        repository->medias = []() -> QList<MediaModel> {
            throw ApiServerException(QStringLiteral("NOT_FOUND"), QStringLiteral("Patient introuvable"), 404);
        };
        const auto missing = awaitTask(useCase.forPatient(QStringLiteral("p1"), QStringLiteral("u1")));
        QVERIFY(missing.succeeded());
        QVERIFY(missing.value->isEmpty());
        QVERIFY(log->entries.isEmpty());

        // Any other failure is passed on with its status and logged once.
        repository->medias = []() -> QList<MediaModel> {
            throw ApiServerException(QStringLiteral("HTTP_ERROR"), QStringLiteral("Erreur"), 500);
        };
        const auto failed = awaitTask(useCase.forPatient(QStringLiteral("p1"), QStringLiteral("u1")));
        QCOMPARE(failed.failureAs<ApiServerException>()->statusCode(), 500);
        QCOMPARE(log->entries.size(), 1);
        QCOMPARE(log->entries.first().message, "Error loading medias");
    }
};

VELTARO_TEST_MAIN(TestMediaUtils)
#include "test_media_utils.moc"
