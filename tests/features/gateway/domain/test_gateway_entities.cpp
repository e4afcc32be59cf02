/*
 * Checks the gateway entities' text forms, equality, diagnostic JSON and the decoding of error
 * details. Absent optionals print as "null", nested entities print inside their parent's
 * parentheses, and dates print as ISO text with milliseconds and Z for UTC. Equality is shown to
 * depend on a date's time spec and on the MIME type. Decoding failures are caught and compared as
 * their text form, like successful decodes.
 */
#include "core/utils/app_exception.h"
#include "core/utils/json_utils.h"
#include "features/gateway/domain/entities/camera_file_entity.h"
#include "features/gateway/domain/entities/error_details_entity.h"
#include "features/gateway/domain/entities/gateway_info_entity.h"
#include "features/gateway/domain/entities/log_file_entity.h"
#include "support/isolated_user_folders.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

// A fixed UTC instant keeps the printed dates the same whatever the machine's time zone.
const QDateTime utcNoon(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);

// The arguments fill events, uilock, capturetarget and batteryPercent in that order, as the
// printed form in the second row shows.
const CameraCapabilitiesEntity capabilities(true, false, true, 35);

} // namespace

class TestGatewayEntities : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void textForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The text is computed while building the table, so the test function only compares two
        // strings.
        QTest::newRow("description without camera")
            << GatewayInfoEntity(GatewayNodeEntity(u"Box-01"_s, std::nullopt, std::nullopt), std::nullopt)
                   .toString()
            << u"GatewayInfoEntity(gateway: GatewayNodeEntity(name: Box-01, version: null, batteryPercent: "
               u"null), "
               u"camera: null)"_s;
        QTest::newRow("description with camera")
            << GatewayInfoEntity(GatewayNodeEntity(u"Box-01"_s, u"1.4.2"_s, 80),
                                 CameraInfoEntity(u"CamX"_s, capabilities))
                   .toString()
            << u"GatewayInfoEntity(gateway: GatewayNodeEntity(name: Box-01, version: 1.4.2, batteryPercent: "
               u"80), "
               u"camera: CameraInfoEntity(name: CamX, capabilities: CameraCapabilitiesEntity(events: true, "
               u"uilock: false, capturetarget: true, batteryPercent: 35)))"_s;
        QTest::newRow("camera not identified") << CameraInfoEntity(std::nullopt, std::nullopt).toString()
                                               << u"CameraInfoEntity(name: null, capabilities: null)"_s;
        QTest::newRow("camera file")
            << CameraFileEntity(u"/dcim/a.jpg"_s, 2048, std::nullopt, utcNoon).toString()
            << u"CameraFileEntity(fullPath: /dcim/a.jpg, size: 2048, mimeType: null, date: 2024-05-01T12:00:00.000Z)"_s;
        QTest::newRow("log file") << LogFileEntity(u"box.log"_s, u"started"_s, utcNoon).toString()
                                  << u"LogFileEntity(fileName: box.log, content: started, "
                                     u"lastModified: 2024-05-01T12:00:00.000Z)"_s;
        // A stack trace prints as a bracketed list joined by ", ".
        QTest::newRow("error details")
            << ErrorDetailsEntity(u"busy"_s, QStringList{u"at a()"_s, u"at b()"_s}).toString()
            << u"ErrorDetailsEntity(message: busy, stackTrace: [at a(), at b()])"_s;
    }

    void textForms()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    // The same instant written in UTC and in local time reads differently: not the same record.
    void datesMustAgreeOnTheirTimeSpec()
    {
        const CameraFileEntity utc(u"/a.jpg"_s, 1, u"image/jpeg"_s, utcNoon);
        QCOMPARE(utc, CameraFileEntity(u"/a.jpg"_s, 1, u"image/jpeg"_s, utcNoon));
        // Converting to local time keeps the instant but changes the time spec, and that alone
        // makes the records unequal.
        QVERIFY(!(utc == CameraFileEntity(u"/a.jpg"_s, 1, u"image/jpeg"_s, utcNoon.toLocalTime())));
        QVERIFY(
            !(LogFileEntity(u"a"_s, u""_s, utcNoon) == LogFileEntity(u"a"_s, u""_s, utcNoon.toLocalTime())));
        // Entities that differ only in mimeType, present against absent, are unequal too.
        QVERIFY(!(utc == CameraFileEntity(u"/a.jpg"_s, 1, std::nullopt, utcNoon)));
    }

    void cameraFileDiagnosticJson()
    {
        // The date goes out under the key "date" as UTC ISO text with milliseconds, and an absent
        // mimeType becomes JSON null.
        const QJsonObject json = CameraFileEntity(u"/a.jpg"_s, 7, std::nullopt, utcNoon).toJson();
        QCOMPARE(QJsonDocument(json).toJson(QJsonDocument::Compact),
                 QByteArray(
                     R"({"date":"2024-05-01T12:00:00.000Z","fullPath":"/a.jpg","mimeType":null,"size":7})"));
    }

    void errorDetailsDecoding_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("message only") << QByteArray(R"({"message": "busy"})")
                                      << u"ErrorDetailsEntity(message: busy, stackTrace: null)"_s;
        // The "json" raw-string delimiter is needed because the text contains )" inside "at a()".
        // The extra "code" key is ignored.
        QTest::newRow("with stack trace")
            << QByteArray(R"json({"message": "busy", "stackTrace": ["at a()"], "code": 3})json")
            << u"ErrorDetailsEntity(message: busy, stackTrace: [at a()])"_s;
        QTest::newRow("message missing")
            << QByteArray(R"({"stackTrace": []})")
            << uR"(TypeError: ErrorDetailsEntity: "message" must be a string but was missing)"_s;
        // An error inside the list points at the element by index, as "stackTrace"[0].
        QTest::newRow("stack trace of numbers")
            << QByteArray(R"({"message": "x", "stackTrace": [1]})")
            << uR"(TypeError: ErrorDetailsEntity: "stackTrace"[0] must be a string but was number)"_s;
    }

    void errorDetailsDecoding()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        QString actual;
        try {
            // Success and failure both become text, so each row needs only one expected string.
            actual = ErrorDetailsEntity::fromJson(requireJsonMap(parseJson(json))).toString();
        } catch (const AppException &error) {
            actual = error.toString();
        }
        QCOMPARE(actual, expected);
    }
};

VELTARO_TEST_MAIN(TestGatewayEntities)
#include "test_gateway_entities.moc"
