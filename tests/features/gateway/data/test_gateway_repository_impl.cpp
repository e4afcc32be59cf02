/*
 * Tests the gateway repository against a loopback HTTP server, through real requests. Each test
 * primes the server with a JSON body, and optionally a status, then calls one repository method,
 * blocks on its task with awaitTask and compares the decoded entities or the failure. init builds
 * a fresh server and a repository on the server's source before every test function, and cleanup
 * tears them down in reverse order. The rows cover the gateway description, camera files, log
 * files and HTTP failures passed through as HttpBadResponse.
 */
#include "core/http/http_failure.h"
#include "features/gateway/data/repositories/gateway_repository_impl.h"
#include "support/await_task.h"
#include "support/isolated_user_folders.h"
#include "support/loopback_gateway.h"

using namespace Qt::StringLiterals;

class TestGatewayRepositoryImpl : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<LoopbackGateway> m_gateway;
    std::unique_ptr<GatewayRepositoryImpl> m_repository;

private Q_SLOTS:
    void init()
    {
        m_gateway = std::make_unique<LoopbackGateway>(u"127.0.0.73"_s);
        // Stops the test at setup when the loopback server could not listen, rather than letting
        // every request fail later with a less telling error.
        QVERIFY2(m_gateway->server.isListening(), "127.0.0.73:5001 is taken");
        m_repository = std::make_unique<GatewayRepositoryImpl>(m_gateway->source);
    }

    void cleanup()
    {
        // The repository was built from the gateway's source, so it is released before the gateway
        // that owns that source.
        m_repository.reset();
        m_gateway.reset();
    }

    void description_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<GatewayInfoEntity>("expected");
        // All three rows expect battery 57. The first row sends 57.9, so decoding must truncate it
        // rather than round it to 58.
        const GatewayNodeEntity box(u"Box-01"_s, u"1.4.2-dev"_s, 57);
        // A null camera batteryPercent becomes an empty optional, the {} in the expected
        // capabilities.
        QTest::newRow("camera with capabilities")
            << QByteArray(R"({"gateway": {"name": "Box-01", "version": "1.4.2-dev", "batteryPercent": 57.9},
                              "camera": {"name": "CamX", "capabilities": {"events": true, "uilock": false,
                                         "capturetarget": true, "batteryPercent": null}}})")
            << GatewayInfoEntity(
                   box, CameraInfoEntity(u"CamX"_s, CameraCapabilitiesEntity(true, false, true, {})));
        // With no "camera" key at all, the entity's camera is an empty optional rather than a
        // camera with empty fields.
        QTest::newRow("no camera")
            << QByteArray(R"({"gateway": {"name": "Box-01", "version": "1.4.2-dev", "batteryPercent": 57}})")
            << GatewayInfoEntity(box, std::nullopt);
        // A camera object with a null name and no capabilities key still yields a camera, with
        // both fields empty.
        QTest::newRow("camera not identified")
            << QByteArray(R"({"gateway": {"name": "Box-01", "version": "1.4.2-dev", "batteryPercent": 57},
                              "camera": {"name": null}})")
            << GatewayInfoEntity(box, CameraInfoEntity(std::nullopt, std::nullopt));
    }

    void description()
    {
        QFETCH(QByteArray, body);
        QFETCH(GatewayInfoEntity, expected);
        m_gateway->answerJson(body);
        // The primed body answers the request made by getGatewayInfo, and awaitTask waits until
        // the task settles.
        QCOMPARE(awaitTask(m_repository->getGatewayInfo()).value, expected);
    }

    // Capture times are instants; the client shows them in local time.
    void cameraFilesInLocalTimeAndInOrder()
    {
        // The files arrive as /b.jpg then /a.jpg, and the expected list keeps that order, so the
        // repository must not sort by path. Timestamp 0 checks that the epoch instant itself
        // decodes.
        m_gateway->answerJson(R"([{"fullPath": "/b.jpg", "size": 2, "timestamp": 0},
                                  {"fullPath": "/a.jpg", "size": 1, "mimeType": "image/jpeg",
                                   "timestamp": 1714557600123}])");
        const auto files = awaitTask(m_repository->getCameraFiles()).value;
        QVERIFY(files);
        QCOMPARE(*files,
                 (QList<CameraFileEntity>{
                     CameraFileEntity(u"/b.jpg"_s, 2, std::nullopt,
                                      QDateTime::fromMSecsSinceEpoch(0, Qt::LocalTime)),
                     CameraFileEntity(u"/a.jpg"_s, 1, u"image/jpeg"_s,
                                      QDateTime::fromMSecsSinceEpoch(1714557600123, Qt::LocalTime))}));
        // The first file's date is also checked directly: it must be in local time and hold
        // exactly 0 ms since the epoch.
        QCOMPARE(files->constFirst().date().timeSpec(), Qt::LocalTime);
        QCOMPARE(files->constFirst().date().toMSecsSinceEpoch(), 0);
    }

    void logFiles()
    {
        // A date ending in Z must decode as UTC, and one with no offset as local time at the same
        // wall-clock time. Empty content stays an empty string.
        m_gateway->answerJson(
            R"([{"fileName": "a.log", "content": "x", "lastModified": "2024-05-01T10:00:00Z"},
                                  {"fileName": "b.log", "content": "", "lastModified": "2024-05-01T10:00:00"}])");
        QCOMPARE(awaitTask(m_repository->getLogFiles()).value,
                 (QList<LogFileEntity>{
                     LogFileEntity(u"a.log"_s, u"x"_s, QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC)),
                     LogFileEntity(u"b.log"_s, u""_s,
                                   QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::LocalTime))}));

        // getLatestLogFile reads a single object, not a list.
        m_gateway->answerJson(
            R"({"fileName": "a.log", "content": "x", "lastModified": "2024-05-01T10:00:00Z"})");
        QCOMPARE(awaitTask(m_repository->getLatestLogFile()).value,
                 LogFileEntity(u"a.log"_s, u"x"_s, QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC)));
    }

    void failuresPassUnchanged()
    {
        // A 503 answer carrying a JSON message body must reach the caller as an HttpBadResponse
        // with that status.
        m_gateway->answerJson(R"({"message": "busy"})", 503);
        const auto outcome = awaitTask(m_repository->getGatewayInfo());
        QCOMPARE(outcome.failureAs<HttpBadResponse>()->statusCode(), 503);
        // No new answer is primed, so the 503 set above also answers this request. Releasing
        // camera files fails the same way.
        QCOMPARE(awaitTask(m_repository->releaseCameraFiles({u"/a.jpg"_s}))
                     .failureAs<HttpBadResponse>()
                     ->statusCode(),
                 503);
    }
};

VELTARO_TEST_MAIN(TestGatewayRepositoryImpl)
#include "test_gateway_repository_impl.moc"
