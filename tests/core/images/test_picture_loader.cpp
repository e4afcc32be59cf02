#include "core/http/http_cancel_token.h"
#include "core/http/http_client.h"
#include "core/images/decoded_picture_cache.h"
#include "core/images/picture_file_cache.h"
#include "core/images/picture_load_exception.h"
#include "core/images/picture_loader.h"
#include "support/await_task.h"
#include "support/isolated_user_folders.h"
#include "support/loopback_http_server.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <chrono>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// Whether the file cache holds the picture, asked as the loader asks it: on its disk thread.
bool isStored(PictureFileCache &files, const QUrl &url)
{
    // A lookup that fails counts as not stored.
    const auto found = awaitTask(files.contains(url));
    return found.succeeded() && *found.value;
}

bool isStored(const std::shared_ptr<PictureFileCache> &files, const QUrl &url)
{
    return isStored(*files, url);
}

// A real JPEG: left half `left`, right half `right`, so that a turn shows in the pixels.
QByteArray jpegBytes(QSize size, QColor left = Qt::red, QColor right = Qt::blue)
{
    // Each half gets its own colour; the right half's width is size.width() − size.width() / 2, so
    // an odd width leaves no unpainted column.
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, size.width() / 2, size.height()), left);
    painter.fillRect(QRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height()), right);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// The JPEG with an EXIF block whose only entry is the orientation (6: turn a quarter clockwise to
// show it upright), as cameras write it.
QByteArray withExifOrientation(const QByteArray &jpeg, quint16 orientation)
{
    // Builds the TIFF body by hand: a header, then one directory entry whose two-byte value is
    // written high byte first, padded to four bytes, and a zero link to the next directory.
    QByteArray tiff("MM\x00\x2a\x00\x00\x00\x08", 8);
    tiff += QByteArray("\x00\x01", 2);                         // one entry
    tiff += QByteArray("\x01\x12\x00\x03\x00\x00\x00\x01", 8); // orientation, SHORT, count 1
    tiff += char(orientation >> 8);
    tiff += char(orientation & 0xff);
    tiff += QByteArray("\x00\x00", 2);
    tiff += QByteArray("\x00\x00\x00\x00", 4); // no next directory
    const QByteArray payload = QByteArray("Exif\x00\x00", 6) + tiff;
    // The segment length counts the payload plus its own two bytes: the TIFF body is 26 bytes, the
    // payload 32, the length 34, stored high byte first.
    const int length = int(payload.size()) + 2;
    QByteArray segment("\xff\xe1", 2);
    segment += char(length >> 8);
    segment += char(length & 0xff);
    segment += payload;
    // The segment goes straight after the file's first two bytes, the JPEG start marker, ahead of
    // everything else.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

struct Fixture
{
    explicit Fixture(int maxDownloads = PictureDownloadQueue::defaultMaxRunning)
    {
        // No interceptors are used, so requests reach the loopback server unchanged.
        const std::shared_ptr<HttpClient> http = std::make_shared<HttpClient>(
            HttpTimeouts{2s, 6s, 6s}, std::vector<std::shared_ptr<HttpInterceptor>>());
        files = std::make_shared<PictureFileCache>(http, folder.path());
        memory = std::make_shared<DecodedPictureCache>();
        loader = std::make_shared<PictureLoader>(
            files, memory,
            [this](const QString &url) {
                // Every demo request is recorded, including failing ones, so a test can count how
                // often the source was asked.
                demoCalls << url;
                if (url == u"demo://patients/1/photo.jpg"_s)
                    return jpegBytes(QSize(640, 480));
                throw AppException(u"Aucune photo de démonstration pour %1"_s.arg(url));
            },
            maxDownloads);
        server.setResponder([this](const LoopbackHttpServer::Request &request) {
            LoopbackHttpServer::Answer answer;
            // Targets with no delay are answered at once.
            answer.delay = delays.value(request.target, 0ms);
            if (request.target.startsWith("/missing")) {
                answer.status = 404;
                answer.reason = "Not Found";
                answer.body = "{\"error\":\"not found\"}";
            } else if (request.target.startsWith("/garbage")) {
                answer.headers.append(std::pair<QByteArray, QByteArray>("Content-Type", "image/jpeg"));
                answer.body = "these bytes are not a picture";
            } else {
                answer.headers.append(std::pair<QByteArray, QByteArray>("Content-Type", "image/jpeg"));
                // Targets with no stored picture get a fresh 1600 × 1200 JPEG.
                answer.body = pictures.value(request.target, jpegBytes(QSize(1600, 1200)));
            }
            return answer;
        });
    }

    QString url(const QString &path) const { return server.url(path).toString(); }

    int requestsFor(const QByteArray &target) const
    {
        // Counts only requests whose target matches exactly, the query included.
        return int(std::count_if(
            server.requests().cbegin(), server.requests().cend(),
            [&](const LoopbackHttpServer::Request &request) { return request.target == target; }));
    }

    // Declared first, so the folder is destroyed after everything below that the fixture holds.
    QTemporaryDir folder;
    LoopbackHttpServer server;
    QHash<QByteArray, QByteArray> pictures;
    QHash<QByteArray, std::chrono::milliseconds> delays;
    QStringList demoCalls;
    std::shared_ptr<PictureFileCache> files;
    std::shared_ptr<DecodedPictureCache> memory;
    std::shared_ptr<PictureLoader> loader;
};

// Awaits a load, ignores how it ended, and counts it as finished either way, so one failure cannot
// stop the count.
QCoro::Task<> countWhenDone(QCoro::Task<QImage> task, int *finished)
{
    try {
        co_await std::move(task);
    } catch (...) {
    }
    ++*finished;
}

} // namespace

class TestPictureLoader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firstLoadDownloadsOnceThenMemoryAnswersAtOnce()
    {
        Fixture fixture;
        const QString url = fixture.url(u"/a.jpg"_s);
        // A first load makes exactly one request and leaves the bytes on disk.
        const auto first = awaitTask(fixture.loader->load(url, QSize(200, 200)));
        QVERIFY(first.succeeded());
        QVERIFY(!first.value->isNull());
        QCOMPARE(fixture.server.requests().size(), 1);
        QVERIFY(isStored(fixture.files, QUrl(url)));

        QCoro::Task<QImage> again = fixture.loader->load(url, QSize(200, 200));
        // A repeat at the same size is ready without suspending, so memory answered it.
        QVERIFY(again.isReady()); // no suspension: straight from memory
        const auto second = awaitTask(std::move(again));
        QCOMPARE(second.value->size(), first.value->size());
        QCOMPARE(fixture.server.requests().size(), 1);
    }

    void afterClearMemoryTheBytesComeFromDisk()
    {
        Fixture fixture;
        const QString url = fixture.url(u"/a.jpg"_s);
        QVERIFY(awaitTask(fixture.loader->load(url, QSize(200, 200))).succeeded());
        // Only the decoded pictures go; the next load decodes from the file on disk and makes no
        // new request.
        fixture.loader->clearMemory();
        QCOMPARE(fixture.memory->count(), 0);

        const auto fromDisk = awaitTask(fixture.loader->load(url, QSize(200, 200)));
        QVERIFY(fromDisk.succeeded());
        QCOMPARE(fixture.server.requests().size(), 1);

        // The files outlive the process: a new cache over the same folder has them (once this
        // cache's disk thread wrote them, which its own answer waits for).
        QVERIFY(isStored(fixture.files, QUrl(url)));
        // A second cache over the same folder, with no HTTP client, finds the stored bytes and
        // returns them unchanged.
        PictureFileCache reopened(nullptr, fixture.folder.path());
        QVERIFY(isStored(reopened, QUrl(url)));
        const auto bytes = awaitTask(reopened.fetch(QUrl(url)));
        // /a.jpg has no entry in pictures, so the expected bytes are the same default the
        // responder served.
        QCOMPARE(*bytes.value, fixture.pictures.value("/a.jpg", jpegBytes(QSize(1600, 1200))));
    }

    void evictMakesTheNextLoadDownloadAgain()
    {
        Fixture fixture;
        const QString url = fixture.url(u"/a.jpg"_s);
        const QString other = fixture.url(u"/b.jpg"_s);
        QVERIFY(awaitTask(fixture.loader->load(url, QSize(200, 200))).succeeded());
        // The same address is loaded at two sizes, and a second address alongside it.
        QVERIFY(awaitTask(fixture.loader->load(url, QSize(50, 50))).succeeded());
        QVERIFY(awaitTask(fixture.loader->load(other, QSize(50, 50))).succeeded());

        // Evicting one address clears it from memory and from disk while the other address stays
        // in both; loading it again makes a second request, and the other address still has only
        // one.
        fixture.loader->evict(url);
        QVERIFY(!fixture.memory->contains(url));
        QVERIFY(!isStored(fixture.files, QUrl(url)));
        QVERIFY(fixture.memory->contains(other));
        QVERIFY(isStored(fixture.files, QUrl(other)));

        QVERIFY(awaitTask(fixture.loader->load(url, QSize(200, 200))).succeeded());
        QCOMPARE(fixture.requestsFor("/a.jpg"), 2);
        QCOMPARE(fixture.requestsFor("/b.jpg"), 1);
    }

    void decodedAtTheRequestedSize_data()
    {
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<PictureFit>("fit");
        QTest::addColumn<QSize>("expected");
        // Contain scales 1600 × 1200 by 200 / 1600 to 200 × 150.
        QTest::newRow("landscape inside a square")
            << QSize(1600, 1200) << 1 << QSize(200, 200) << PictureFit::Contain << QSize(200, 150);
        QTest::newRow("portrait inside a square")
            << QSize(1200, 1600) << 1 << QSize(200, 200) << PictureFit::Contain << QSize(150, 200);
        // Cover lets the short side fill: 200 / 1200 scales 1600 to 266.7, cut to 266.
        QTest::newRow("landscape covering a square, short side fills")
            << QSize(1600, 1200) << 1 << QSize(200, 200) << PictureFit::Cover << QSize(266, 200);
        // An empty box keeps the stored size.
        QTest::newRow("no box is the stored size")
            << QSize(1600, 1200) << 1 << QSize() << PictureFit::Contain << QSize(1600, 1200);
        QTest::newRow("never enlarged")
            << QSize(300, 200) << 1 << QSize(800, 800) << PictureFit::Cover << QSize(300, 200);
        // Orientation 6 first makes 1600 × 1200 stand as 1200 × 1600; a scale of 0.25 then fills
        // 300 × 400 exactly.
        QTest::newRow("turned upright, then fitted")
            << QSize(1600, 1200) << 6 << QSize(300, 400) << PictureFit::Contain << QSize(300, 400);
        // Turned to 1200 × 1600 and scaled by 100 / 1200, it becomes 100 × 133.
        QTest::newRow("turned upright, then covering")
            << QSize(1600, 1200) << 6 << QSize(100, 100) << PictureFit::Cover << QSize(100, 133);
    }

    void decodedAtTheRequestedSize()
    {
        QFETCH(QSize, stored);
        QFETCH(int, orientation);
        QFETCH(QSize, box);
        QFETCH(PictureFit, fit);
        QFETCH(QSize, expected);
        Fixture fixture;
        const QByteArray jpeg = jpegBytes(stored);
        fixture.pictures.insert("/p.jpg",
                                orientation == 1 ? jpeg : withExifOrientation(jpeg, quint16(orientation)));
        const auto loaded = awaitTask(fixture.loader->load(fixture.url(u"/p.jpg"_s), box, fit));
        QVERIFY(loaded.succeeded());
        QCOMPARE(loaded.value->size(), expected);
    }

    void exifOrientationTurnsThePictureUpright()
    {
        Fixture fixture;
        // Stored lying on its side: red on the left, blue on the right; upright, red is on top.
        fixture.pictures.insert("/turned.jpg", withExifOrientation(jpegBytes(QSize(400, 300)), 6));
        const auto loaded = awaitTask(fixture.loader->load(fixture.url(u"/turned.jpg"_s), QSize()));
        QVERIFY(loaded.succeeded());
        const QImage &image = *loaded.value;
        // The picture is decoded at its stored size and turned, so 400 × 300 becomes 300 × 400.
        QCOMPARE(image.size(), QSize(300, 400));
        const QColor top = image.pixelColor(150, 50);
        const QColor bottom = image.pixelColor(150, 350);
        QVERIFY2(top.red() > 200 && top.blue() < 60, qPrintable(top.name()));
        QVERIFY2(bottom.blue() > 200 && bottom.red() < 60, qPrintable(bottom.name()));
    }

    void concurrentLoadsOfOneAddressMakeOneRequest_data()
    {
        QTest::addColumn<QSize>("secondBox");
        QTest::newRow("same size: one decode") << QSize(200, 200);
        QTest::newRow("another size: one download") << QSize(64, 64);
    }

    void concurrentLoadsOfOneAddressMakeOneRequest()
    {
        QFETCH(QSize, secondBox);
        Fixture fixture;
        // The delay holds the first request open long enough for the second load to join it.
        fixture.delays.insert("/a.jpg", 200ms);
        const QString url = fixture.url(u"/a.jpg"_s);
        QCoro::Task<QImage> first = fixture.loader->load(url, QSize(200, 200));
        QCoro::Task<QImage> second = fixture.loader->load(url, secondBox);
        const auto firstOutcome = awaitTask(std::move(first));
        const auto secondOutcome = awaitTask(std::move(second));
        QVERIFY(firstOutcome.succeeded());
        QVERIFY(secondOutcome.succeeded());
        // The second load still gets its own size even when it shares the download.
        QVERIFY(secondOutcome.value->width() <= secondBox.width());
        QCOMPARE(fixture.server.requests().size(), 1);
        // Once both loads end, none is counted as in flight.
        QCOMPARE(fixture.loader->loadsInFlight(), 0);
    }

    void demoAddressesAreAnsweredByTheDemoSource()
    {
        Fixture fixture;
        const QString url = u"demo://patients/1/photo.jpg"_s;
        // 640 × 480 from the demo source fitted into 320 × 320 gives 320 × 240.
        const auto loaded = awaitTask(fixture.loader->load(url, QSize(320, 320)));
        QVERIFY(loaded.succeeded());
        QCOMPARE(loaded.value->size(), QSize(320, 240));
        QVERIFY(awaitTask(fixture.loader->load(url, QSize(320, 320))).succeeded());
        // The source is asked once; the second load is answered from memory.
        QCOMPARE(fixture.demoCalls, QStringList{url});
        // bytes returns the source's JPEG, which begins with the start marker; demo addresses
        // never reach the server and are never stored on disk.
        const auto bytes = awaitTask(fixture.loader->bytes(url));
        QVERIFY(bytes.succeeded());
        QVERIFY(bytes.value->startsWith("\xff\xd8"));
        QCOMPARE(fixture.server.requests().size(), 0);
        QVERIFY(!isStored(fixture.files, QUrl(url)));
    }

    void demoSourceFailureReachesTheCaller()
    {
        Fixture fixture;
        const QString url = u"demo://patients/9/none.jpg"_s;
        const auto bytes = awaitTask(fixture.loader->bytes(url));
        // The raw bytes call passes on the source's own AppException.
        const std::optional<AppException> raw = bytes.failureAs<AppException>();
        QVERIFY(raw);
        QCOMPARE(raw->message(), u"Aucune photo de démonstration pour %1"_s.arg(url));

        // load wraps the same failure as a PictureLoadException of reason Demo, keeps it as the
        // cause, and includes its message.
        const auto loaded = awaitTask(fixture.loader->load(url, QSize(100, 100)));
        const std::optional<PictureLoadException> failure = loaded.failureAs<PictureLoadException>();
        QVERIFY(failure);
        QCOMPARE(failure->reason(), PictureLoadException::Reason::Demo);
        QVERIFY(failure->cause());
        QVERIFY(failure->message().contains(raw->message()));
    }

    void failuresAreLoadExceptions_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<PictureLoadException::Reason>("reason");
        QTest::addColumn<int>("status");
        QTest::newRow("404") << u"/missing.jpg"_s << PictureLoadException::Reason::Download << 404;
        QTest::newRow("not a picture") << u"/garbage.jpg"_s << PictureLoadException::Reason::Undecodable << 0;
        // "dead" is sent to a fixed loopback port instead of the fixture's server, so the
        // connection itself fails.
        QTest::newRow("nobody listening") << u"dead"_s << PictureLoadException::Reason::Download << 0;
    }

    void failuresAreLoadExceptions()
    {
        QFETCH(QString, path);
        QFETCH(PictureLoadException::Reason, reason);
        QFETCH(int, status);
        Fixture fixture;
        const QString url = path == u"dead"_s ? u"http://127.0.0.1:9/x.jpg"_s : fixture.url(path);
        const auto loaded = awaitTask(fixture.loader->load(url, QSize(100, 100)));
        const std::optional<PictureLoadException> failure = loaded.failureAs<PictureLoadException>();
        QVERIFY(failure);
        QCOMPARE(failure->reason(), reason);
        QVERIFY(failure->toString().startsWith(u"PictureLoadException ["_s));
        // Only the 404 row has a status: the raw bytes call then fails with HttpBadResponse
        // carrying it, and the failed answer is not written to disk.
        if (status != 0) {
            const auto bytes = awaitTask(fixture.loader->bytes(url));
            const std::optional<HttpBadResponse> bad = bytes.failureAs<HttpBadResponse>();
            QVERIFY(bad);
            QCOMPARE(bad->statusCode(), status);
            // Only complete successful answers are kept.
            QVERIFY(!isStored(fixture.files, QUrl(url)));
        }
        // A failed load leaves nothing decoded in memory and no load in flight.
        QCOMPARE(fixture.memory->count(), 0);
        QCOMPARE(fixture.loader->loadsInFlight(), 0);
    }

    void downloadsRunFewAtATimeNewestFirst()
    {
        // At most two downloads run at once. /p0 takes 150 ms and /p1 1500 ms, so /p1 holds one
        // slot throughout and the four queued loads pass through the slot /p0 frees, 150 ms each.
        Fixture fixture(2);
        // /p0 is answered soon, /p1 late: every later download goes through the slot /p0 frees.
        fixture.delays.insert("/p0.jpg", 150ms);
        fixture.delays.insert("/p1.jpg", 1500ms);
        for (const char *path : {"/p2.jpg", "/p3.jpg", "/p4.jpg", "/p5.jpg"})
            fixture.delays.insert(path, 150ms);
        QElapsedTimer clock;
        clock.start();
        QList<qint64> answeredAt; // when the server answers each request
        int mostUnanswered = 0;
        // For each request as it arrives, records when its answer is due, and notes how many
        // earlier answers are still due at that moment; the peak must be 2, the limit.
        connect(&fixture.server, &LoopbackHttpServer::requestReceived, this,
                [&](const LoopbackHttpServer::Request &request) {
                    const qint64 now = clock.elapsed();
                    answeredAt << now + fixture.delays.value(request.target).count();
                    mostUnanswered =
                        std::max(mostUnanswered, int(std::count_if(answeredAt.cbegin(), answeredAt.cend(),
                                                                   [now](qint64 at) { return at > now; })));
                });
        int finished = 0;
        std::vector<QCoro::Task<>> loads;
        for (int index = 0; index < 6; ++index)
            loads.push_back(countWhenDone(
                fixture.loader->load(fixture.url(u"/p%1.jpg"_s.arg(index)), QSize(64, 64)), &finished));
        // Each load first looks on disk (on the cache's disk thread), then queues for a download.
        QTRY_COMPARE(fixture.loader->downloadsWaiting(), 4);
        QCOMPARE(fixture.loader->downloadsRunning(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(finished, 6, 10000);

        QCOMPARE(mostUnanswered, 2);
        QStringList order;
        for (const LoopbackHttpServer::Request &request : fixture.server.requests())
            order << QString::fromLatin1(request.target);
        // After the first two requests, the queued ones go newest first: /p5 down to /p2.
        QCOMPARE(order.mid(2), (QStringList{u"/p5.jpg"_s, u"/p4.jpg"_s, u"/p3.jpg"_s, u"/p2.jpg"_s}));
    }

    void aQueuedLoadNobodyWaitsForIsNeverDownloaded()
    {
        // One download at a time: /busy takes the slot for 300 ms while /dropped and /kept wait
        // behind it.
        Fixture fixture(1);
        fixture.delays.insert("/busy.jpg", 300ms);
        const auto cancel = std::make_shared<HttpCancelToken>();
        QCoro::Task<QImage> busy = fixture.loader->load(fixture.url(u"/busy.jpg"_s), QSize(64, 64));
        QCoro::Task<QImage> dropped =
            fixture.loader->load(fixture.url(u"/dropped.jpg"_s), QSize(64, 64), PictureFit::Contain, cancel);
        QCoro::Task<QImage> kept = fixture.loader->load(fixture.url(u"/kept.jpg"_s), QSize(64, 64));
        // Cancelling a queued load fails it with reason Cancelled before the running download
        // ends.
        cancel->cancel();

        const auto droppedOutcome = awaitTask(std::move(dropped));
        const std::optional<PictureLoadException> failure = droppedOutcome.failureAs<PictureLoadException>();
        QVERIFY(failure);
        QCOMPARE(failure->reason(), PictureLoadException::Reason::Cancelled);
        QVERIFY(!busy.isReady()); // it gave up at once, not after the download ahead of it

        QVERIFY(awaitTask(std::move(busy)).succeeded());
        QVERIFY(awaitTask(std::move(kept)).succeeded());
        // The cancelled address is never requested, so only two requests are made, and nothing is
        // left waiting.
        QCOMPARE(fixture.requestsFor("/dropped.jpg"), 0);
        QCOMPARE(fixture.server.requests().size(), 2);
        QCOMPARE(fixture.loader->downloadsWaiting(), 0);
    }

    void oneWaiterLeavingDoesNotStopTheOthers()
    {
        Fixture fixture;
        fixture.delays.insert("/a.jpg", 200ms);
        const QString url = fixture.url(u"/a.jpg"_s);
        const auto cancel = std::make_shared<HttpCancelToken>();
        QCoro::Task<QImage> leaving = fixture.loader->load(url, QSize(64, 64), PictureFit::Cover, cancel);
        QCoro::Task<QImage> staying = fixture.loader->load(url, QSize(64, 64), PictureFit::Cover);
        // Two loads share one download and only one of them is cancelled.
        cancel->cancel();
        QVERIFY(awaitTask(std::move(leaving)).failureAs<PictureLoadException>());
        const auto stayed = awaitTask(std::move(staying));
        QVERIFY(stayed.succeeded());
        // The other load still completes; the default 1600 × 1200 picture covering 64 × 64 comes
        // out 64 high, and only one request is made.
        QCOMPARE(stayed.value->height(), 64);
        QCOMPARE(fixture.server.requests().size(), 1);
    }
};

VELTARO_TEST_MAIN(TestPictureLoader)
#include "test_picture_loader.moc"
