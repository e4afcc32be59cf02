/*
 * Integration tests that drive ApiServerRemoteDataSourceImpl against a practice simulator process,
 * started once in initTestCase and shared by every test. Each test builds a Client that wires an
 * HttpClient into the data source, together with a recording log, a server config and a device id
 * service. The HttpClient carries a URL-recording interceptor and an error-logging interceptor, so
 * tests can check both the addresses sent and the log lines written. The tests cover a full
 * create, read, update and delete round trip, the exact encoded addresses, how the device id is
 * kept, how server errors and connection failures map to exceptions and logs, and the content type
 * chosen for uploads.
 */
#include "core/http/http_client.h"
#include "core/interceptors/http_error_logging_interceptor.h"
#include "core/services/device_id_service.h"
#include "core/services/preference_store.h"
#include "features/api_server/data/datasources/api_server_remote_data_source_impl.h"
#include "features/api_server/domain/api_server_config.h"
#include "features/api_server/domain/api_server_exception.h"
#include "features/api_server/domain/server_configuration_exception.h"
#include "support/await_task.h"
#include "support/isolated_user_folders.h"
#include "support/practice_sim_process.h"
#include "support/recording_log_repository.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QPainter>

using namespace std::chrono_literals;

namespace {

// Writes down every address the client asked for, exactly as it went out.
class SentUrls final : public HttpInterceptor
{
public:
    // Filled in request order, one entry per request that passes through this interceptor;
    // compared later after scheme and authority are stripped.
    QList<QUrl> urls;
    void onRequest(HttpRequest &request) override { urls.append(request.url); }
};

// Encodes a 640x480 picture filled with the given colour as JPEG at quality 85; a different colour
// gives different bytes, which is how the replaced upload is told apart from the first.
QByteArray jpegPicture(const QColor &colour)
{
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(colour);
    // The QPainter is a temporary, so it is destroyed at the end of this statement and painting
    // has ended before the image is saved.
    QPainter(&image).drawText(20, 40, QStringLiteral("Veltaro"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

// Reads only the JPEG header through QImageReader; an invalid QSize means the bytes did not decode
// as JPEG, which the tests use as a pass/fail check.
QSize jpegSize(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "JPEG");
    return reader.size();
}

// Bundles one data source with its collaborators and keeps shared pointers to them, so tests can
// read the log and the sent addresses after the calls.
struct Client
{
    std::shared_ptr<RecordingLogRepository> log = std::make_shared<RecordingLogRepository>();
    std::shared_ptr<SentUrls> sent = std::make_shared<SentUrls>();
    std::shared_ptr<ApiServerConfig> config = std::make_shared<ApiServerConfig>();
    // Built in the constructor from the preferences file; every Client in one test class uses the
    // same file, so they share one stored device id.
    std::shared_ptr<DeviceIdService> deviceIds;
    std::unique_ptr<ApiServerRemoteDataSourceImpl> source;

    explicit Client(const QString &preferencesFile)
        : deviceIds(std::make_shared<DeviceIdService>(PreferenceStore::openFile(preferencesFile)))
    {
        // The recording interceptor comes before the error-logging one, and the HttpTimeouts
        // values are fixed for every test.
        auto http = std::make_shared<HttpClient>(
            HttpTimeouts{2s, 6s, 6s}, std::vector<std::shared_ptr<HttpInterceptor>>{
                                          sent, std::make_shared<HttpErrorLoggingInterceptor>(log)});
        // The config starts with no server address; the test for a missing address relies on this.
        source = std::make_unique<ApiServerRemoteDataSourceImpl>(http, config, log, deviceIds);
    }
};

} // namespace

class TestApiServerRemoteDataSourceImpl : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_folder;
    std::unique_ptr<PracticeSimProcess> m_sim;

    QString preferencesFile() const { return m_folder.filePath(QStringLiteral("preferences.ini")); }

    // Same as a bare Client, but pointed at the simulator so requests actually reach it.
    std::unique_ptr<Client> connectedClient()
    {
        auto client = std::make_unique<Client>(preferencesFile());
        client->config->setServerIp(m_sim->address());
        return client;
    }

private Q_SLOTS:
    // Any failure here stops the whole test case, and the simulator's own error text is shown.
    void initTestCase()
    {
        m_sim = std::make_unique<PracticeSimProcess>();
        QVERIFY2(m_sim->isRunning(), qPrintable(m_sim->errorText()));
    }

    // Runs every operation in a dependent order. The user is initialised first, then a patient is
    // created, one media item goes through its life cycle, and everything is deleted at the end. A
    // log that is still empty at the end shows that no request failed.
    void everyOperationAgainstThePracticeServer()
    {
        const auto client = connectedClient();
        ApiServerRemoteDataSourceImpl &source = *client->source;
        const QString userId = QStringLiteral("dr.martin@example.com");

        // initUser must succeed before any patient call for this user.
        QVERIFY(awaitTask(source.initUser(userId)).succeeded());
        QCOMPARE(awaitTask(source.getStatus()).value, std::optional(StatusModel{QStringLiteral("ok")}));
        QCOMPARE(awaitTask(source.getStatusWithIp(m_sim->address())).value,
                 std::optional(StatusModel{QStringLiteral("ok")}));

        const auto created =
            awaitTask(source.createPatient(QStringLiteral("Jeanne"), QStringLiteral("Dupont"), userId));
        QVERIFY(created.succeeded());
        const PatientModel patient = *created.value;
        QCOMPARE(patient.firstName, QStringLiteral("Jeanne"));
        QCOMPARE(patient.lastName, QStringLiteral("Dupont"));
        QVERIFY(!patient.id.isEmpty());

        const auto updated = awaitTask(source.updatePatient(
            QStringLiteral("Jeanne"), QStringLiteral("Dupont-Morel"), patient.id, userId));
        QCOMPARE(updated.value->lastName, QStringLiteral("Dupont-Morel"));
        const auto patients = awaitTask(source.getPatients(userId));
        // Exactly one patient, because this user only exists in this test against the simulator.
        QCOMPARE(patients.value->size(), 1);
        QCOMPARE(patients.value->first(), *updated.value);
        QCOMPARE(awaitTask(source.getMedias(patient.id, userId)).value, std::optional(QList<MediaModel>{}));

        // A file name such as those of disks and drops: blank, hash and capital extension.
        const QByteArray picture = jpegPicture(Qt::darkCyan);
        // The blank and the hash would break an unescaped path segment; the media id comes back
        // equal to the file name.
        const auto uploaded =
            awaitTask(source.uploadMedia(picture, QStringLiteral("Photo #3.JPG"), patient.id, userId));
        QVERIFY(uploaded.succeeded());
        const MediaModel media = *uploaded.value;
        QCOMPARE(media.id, QStringLiteral("Photo #3.JPG"));
        QCOMPARE(media.mimeType, QStringLiteral("image/jpeg"));
        // The reported size equals the number of bytes uploaded.
        QCOMPARE(media.size, qint64(picture.size()));
        QCOMPARE(awaitTask(source.getMedias(patient.id, userId)).value,
                 std::optional(QList<MediaModel>{media}));

        QCOMPARE(awaitTask(source.getRaw(media.id, patient.id, userId)).value, std::optional(picture));
        const auto preview = awaitTask(source.getPreview(media.id, patient.id, userId));
        QVERIFY(preview.succeeded());
        // The preview is not compared to the upload, only checked to decode as JPEG.
        QVERIFY(jpegSize(*preview.value).isValid());

        const QByteArray edited = jpegPicture(Qt::darkRed);
        // A replaced media keeps its id, and raw then returns the new bytes.
        const auto replaced = awaitTask(source.uploadEditedMedia(edited, media.id, patient.id, userId));
        QCOMPARE(replaced.value->id, media.id);
        QCOMPARE(awaitTask(source.getRaw(media.id, patient.id, userId)).value, std::optional(edited));

        // The image cache loads these addresses itself.
        QNetworkAccessManager network;
        // These URL getters return plain strings with no request, and a separate
        // QNetworkAccessManager fetches them, so the Client's interceptors never see these
        // requests.
        for (const QString &url : {source.getThumbnailUrl(media.id, patient.id, userId),
                                   source.getRawUrl(media.id, patient.id, userId),
                                   source.getPreviewUrl(media.id, patient.id, userId)}) {
            QNetworkReply *reply = network.get(QNetworkRequest(QUrl(url)));
            // Spins the event loop for up to 10 s until the reply is done.
            QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 10000);
            QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
            QVERIFY2(jpegSize(reply->readAll()).isValid(), qPrintable(url));
            reply->deleteLater();
        }

        QVERIFY(awaitTask(source.notifyPatientOpened(patient.id, userId)).succeeded());
        QVERIFY(awaitTask(source.notifyPatientClosed(userId)).succeeded());
        const auto stats = awaitTask(source.getUserStats(userId));
        // One patient and one photo are counted while both still exist.
        QCOMPARE(stats.value->patientsCount, 1);
        QCOMPARE(stats.value->photosCount, 1);

        QVERIFY(awaitTask(source.deleteMedia(media.id, patient.id, userId)).succeeded());
        QCOMPARE(awaitTask(source.getMedias(patient.id, userId)).value, std::optional(QList<MediaModel>{}));
        QVERIFY(awaitTask(source.deletePatient(patient.id, userId)).succeeded());
        QCOMPARE(awaitTask(source.getPatients(userId)).value, std::optional(QList<PatientModel>{}));
        QCOMPARE(client->log->entries.size(), 0);
    }

    // Checks the path and query of each request in send order. The user id contains a blank and an
    // @, which must appear as %20 and %40.
    void addressesAndDeviceIdAreExactlyAsTheServerExpects()
    {
        const auto client = connectedClient();
        ApiServerRemoteDataSourceImpl &source = *client->source;
        const QString userId = QStringLiteral("Dr Martin@cabinet");
        QVERIFY(awaitTask(source.initUser(userId)).succeeded());
        const PatientModel patient =
            *awaitTask(source.createPatient(QStringLiteral("Luc"), QStringLiteral("Petit"), userId)).value;
        const MediaModel media = *awaitTask(source.uploadMedia(jpegPicture(Qt::gray),
                                                               QStringLiteral("a?b.jpg"), patient.id, userId))
                                      .value;
        QCOMPARE(media.id, QStringLiteral("a?b.jpg"));
        QVERIFY(awaitTask(source.getRaw(media.id, patient.id, userId)).succeeded());
        QVERIFY(awaitTask(source.getStatus()).succeeded());

        const QString deviceId = client->deviceIds->getDeviceId();
        QVERIFY(!QUuid::fromString(deviceId).isNull());
        const QString user = QStringLiteral("/api/users/Dr%20Martin%40cabinet");
        // initUser, createPatient and uploadMedia carry the device id as a query, getRaw does not,
        // and the status call has neither the user path nor the device id. The ? in the media name
        // is encoded as %3F, so it is not taken for a query.
        const QStringList expected{
            user + QStringLiteral("?deviceId=") + deviceId,
            user + QStringLiteral("/patients?deviceId=") + deviceId,
            user + QStringLiteral("/patients/%1/medias?deviceId=%2").arg(patient.id, deviceId),
            user + QStringLiteral("/patients/%1/medias/a%3Fb.jpg/raw").arg(patient.id),
            QStringLiteral("/api/status"),
        };
        QStringList sent;
        // Removing the scheme and the authority leaves only the encoded path and query for
        // comparison.
        for (const QUrl &url : client->sent->urls)
            sent.append(QString::fromLatin1(url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority)));
        QCOMPARE(sent, expected);
        // The thumbnail URL is built in full with scheme and port 32768, and the # and the blank
        // are encoded as %23 and %20.
        QCOMPARE(source.getThumbnailUrl(QStringLiteral("Photo #3.jpg"), patient.id, userId),
                 QStringLiteral("http://%1:32768%2/patients/%3/medias/Photo%20%233.jpg/thumbnail")
                     .arg(m_sim->address(), user, patient.id));
    }

    // Two separate services on the same file return the same id, and that id is stored under the
    // device_id key.
    void deviceIdIsMadeOnceAndKept()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("prefs.ini"));
        const QString first = DeviceIdService(PreferenceStore::openFile(file)).getDeviceId();
        const QString again = DeviceIdService(PreferenceStore::openFile(file)).getDeviceId();
        QCOMPARE(again, first);
        QCOMPARE(PreferenceStore::openFile(file)->getString(QStringLiteral("device_id")), first);
    }

    // When the code is empty, only the server's own error code is expected; the other rows expect
    // the fallback codes and messages.
    void serverErrorAnswersBecomeApiServerExceptions_data()
    {
        QTest::addColumn<QString>("bodyKind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("server's own error") << "json-error" << 404 << ""
                                            << "";
        QTest::newRow("HTML page") << "html" << 500 << "HTTP_ERROR"
                                   << "HTTP 500";
        QTest::newRow("JSON that is no error") << "json-other" << 400 << "UNKNOWN_ERROR"
                                               << "Unknown error occurred (400)";
    }

    void serverErrorAnswersBecomeApiServerExceptions()
    {
        QFETCH(QString, bodyKind);
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QString, message);
        const auto client = connectedClient();
        const QString userId = QStringLiteral("erreurs@example.com");
        QVERIFY(awaitTask(client->source->initUser(userId)).succeeded());
        // Tells the simulator to fail the next GET under this user's patients path once, with the
        // given status and body kind.
        QVERIFY(m_sim->control(
            QStringLiteral("/sim/fail"),
            {{QStringLiteral("method"), QStringLiteral("GET")},
             {QStringLiteral("pathPrefix"), QStringLiteral("/api/users/erreurs%40example.com/patients")},
             {QStringLiteral("status"), status},
             {QStringLiteral("body"), bodyKind},
             {QStringLiteral("times"), 1}}));

        const auto outcome = awaitTask(client->source->getPatients(userId));
        const auto failure = outcome.failureAs<ApiServerException>();
        QVERIFY(failure.has_value());
        QCOMPARE(failure->statusCode(), status);
        // The server's own code must survive, so it must not be either fallback code.
        if (code.isEmpty()) {
            QVERIFY(!failure->code().isEmpty());
            QVERIFY(failure->code() != QStringLiteral("HTTP_ERROR") &&
                    failure->code() != QStringLiteral("UNKNOWN_ERROR"));
        } else {
            QCOMPARE(failure->code(), code);
            QCOMPARE(failure->message(), message);
        }
        // The interceptor wrote the exchange; the data source adds no line of its own.
        QCOMPARE(client->log->entries.size(), 1);
        QVERIFY(client->log->entries.first().message.startsWith(QStringLiteral("--- HTTP ERROR ---")));
    }

    // A connection failure on getPatients is logged by the interceptor and then by the data
    // source, whose line names the method and user. Status calls fail the same way but write no
    // log line.
    void unreachableServerIsLoggedTwiceThenPassedOn()
    {
        auto client = std::make_unique<Client>(preferencesFile());
        client->config->setServerIp(QStringLiteral("127.0.0.253")); // nobody listens there
        const auto outcome = awaitTask(client->source->getPatients(QStringLiteral("dr.martin@example.com")));
        QVERIFY(outcome.failureAs<HttpConnectionError>().has_value());
        QCOMPARE(client->log->entries.size(), 2);
        QVERIFY(client->log->entries.at(0).message.startsWith(QStringLiteral("--- HTTP ERROR ---")));
        QCOMPARE(client->log->entries.at(1).message,
                 QStringLiteral("Error in getPatients for userId=dr.martin@example.com"));

        client->log->entries.clear();
        QVERIFY(awaitTask(client->source->getStatus()).failureAs<HttpConnectionError>().has_value());
        // getStatusWithIp is only checked to fail, without checking the exception type.
        QVERIFY(awaitTask(client->source->getStatusWithIp(QStringLiteral("127.0.0.253"))).failure);
        QCOMPARE(client->log->entries.size(), 0);
    }

    // Without setServerIp, getPatients fails with one logged line carrying the exception text.
    // getStatus fails without logging, and the URL getters throw at once instead of returning a
    // failed task.
    void noServerAddressFailsWithServerConfigurationException()
    {
        Client client(preferencesFile());
        const auto outcome = awaitTask(client.source->getPatients(QStringLiteral("u1")));
        QVERIFY(outcome.failureAs<ServerConfigurationException>().has_value());
        QCOMPARE(client.log->entries.size(), 1);
        QCOMPARE(client.log->entries.first().message, QStringLiteral("Error in getPatients for userId=u1"));
        QCOMPARE(client.log->entries.first().error,
                 QStringLiteral("Server IP not set. Call setServerIp() first."));

        client.log->entries.clear();
        QVERIFY(awaitTask(client.source->getStatus()).failureAs<ServerConfigurationException>().has_value());
        QVERIFY(client.log->entries.isEmpty());
        QVERIFY_THROWS_EXCEPTION(
            ServerConfigurationException,
            client.source->getRawUrl(QStringLiteral("m"), QStringLiteral("p"), QStringLiteral("u")));
    }

    // The extension is matched without regard to case; an unknown extension, no extension or a
    // trailing dot all give application/octet-stream.
    void uploadContentTypeFollowsTheExtension_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("contentType");
        QTest::newRow("JPG in capitals") << "IMG_0001.JPG" << QByteArray("image/jpeg");
        QTest::newRow("jpeg") << "scan.jpeg" << QByteArray("image/jpeg");
        QTest::newRow("png") << "radio.png" << QByteArray("image/png");
        QTest::newRow("outside the table") << "notes.zzq" << QByteArray("application/octet-stream");
        QTest::newRow("no extension") << "README" << QByteArray("application/octet-stream");
        QTest::newRow("trailing dot") << "photo." << QByteArray("application/octet-stream");
    }

    void uploadContentTypeFollowsTheExtension()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, contentType);
        QCOMPARE(ApiServerRemoteDataSourceImpl::contentTypeForFileName(fileName), contentType);
    }
};

VELTARO_TEST_MAIN(TestApiServerRemoteDataSourceImpl)
#include "test_api_server_remote_data_source_impl.moc"
