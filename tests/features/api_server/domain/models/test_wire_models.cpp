/*
 * Checks that the API server's wire records decode from JSON, encode back, print, and compare as
 * expected. codecOf wraps each record type in a Codec of two type-erased callbacks, and codec()
 * looks one up by name, so the data-driven slots can carry the record type as a plain string
 * column. decode compares either the decoded record's toString or the caught exception's toString
 * with one expected string. roundTrip requires decoding and re-encoding to give back the same JSON
 * object. The other slots pin down the event type wire names, the ping and pong messages, the
 * patient-name body and value equality.
 */
#include "core/utils/app_exception.h"
#include "core/utils/argument_error.h"
#include "core/utils/json_utils.h"
#include "features/api_server/domain/entities/web_socket_event_entity.h"
#include "features/api_server/domain/entities/web_socket_event_type_converter.h"
#include "features/api_server/domain/entities/web_socket_messages.h"
#include "features/api_server/domain/models/media_response_model.h"
#include "features/api_server/domain/models/patient_name_request_model.h"
#include "features/api_server/domain/models/patients_response_model.h"
#include "features/api_server/domain/models/server_error_model.h"
#include "features/api_server/domain/models/status_model.h"
#include "features/api_server/domain/models/user_stats_model.h"
#include "support/isolated_user_folders.h"

#include <QJsonDocument>

#include <functional>

namespace {

// One record type seen through JSON text, so that a single table can hold every record.
struct Codec
{
    // The decoded record's text form, or the failure's.
    std::function<QString(const QJsonObject &)> decodeText;
    // fromJson(toJson(record)) == record, and toJson gives back the object it was decoded from.
    std::function<void(const QJsonObject &)> checkRoundTrip;
};

// Record must offer a static fromJson taking a QJsonObject, plus toJson, toString and operator==,
// because QCOMPARE needs equality on the decoded values.
template <typename Record> Codec codecOf()
{
    return {
        [](const QJsonObject &json) {
            // Both the TypeError rows and the "Invalid argument(s)" rows of decode_data end up
            // here, so each row needs only one expected string, whether decoding succeeds or
            // fails.
            try {
                return Record::fromJson(json).toString();
            } catch (const AppException &error) {
                return error.toString();
            }
        },
        [](const QJsonObject &json) {
            // An AppException thrown here is not caught, so roundTrip rows must hold JSON that
            // decodes without error.
            const Record record = Record::fromJson(json);
            // If a QCOMPARE fails, it returns from this lambda only; the failure is still recorded
            // against the current data row.
            QCOMPARE(Record::fromJson(record.toJson()), record);
            // This second check catches any key the encoder drops, renames or adds, for example a
            // null written for an absent optional, because the input object must come back
            // exactly.
            QCOMPARE(record.toJson(), json);
        },
    };
}

const Codec &codec(const QString &record)
{
    // The map is a function-local static, built once on the first lookup; the returned reference
    // stays valid for the rest of the run.
    static const QMap<QString, Codec> codecs{
        {QStringLiteral("PatientModel"), codecOf<PatientModel>()},
        {QStringLiteral("MediaModel"), codecOf<MediaModel>()},
        {QStringLiteral("PatientsResponseModel"), codecOf<PatientsResponseModel>()},
        {QStringLiteral("MediaResponseModel"), codecOf<MediaResponseModel>()},
        {QStringLiteral("StatusModel"), codecOf<StatusModel>()},
        {QStringLiteral("ServerErrorDetailModel"), codecOf<ServerErrorDetailModel>()},
        {QStringLiteral("ServerErrorModel"), codecOf<ServerErrorModel>()},
        {QStringLiteral("UserStatsModel"), codecOf<UserStatsModel>()},
        {QStringLiteral("PatientNameRequestModel"), codecOf<PatientNameRequestModel>()},
        {QStringLiteral("WebSocketEventEntity"), codecOf<WebSocketEventEntity>()},
    };
    const auto found = codecs.constFind(record);
    // An unknown record name calls qFatal and stops the whole test binary instead of failing one
    // row, so a mistyped name in a data row ends the run at once.
    if (found == codecs.constEnd())
        qFatal("no codec for %s", qPrintable(record));
    return *found;
}

QJsonObject object(const QByteArray &json)
{
    // Rows hold raw JSON text so each input reads as it would arrive on the wire; it is parsed and
    // required to be an object before any codec sees it.
    return requireJsonMap(parseJson(json));
}

// These fixtures are shared by the decode rows, the roundTrip rows and recordsCompareByValue;
// patientText is the exact toString of patientJson, with fields in declaration order written as
// "name: value" and joined by ", ".
const QByteArray patientJson =
    R"({"id": "p1", "firstName": "Jean", "lastName": "Dupont", "lastModifiedDate": "2024-01-02T03:04:05Z"})";
const QString patientText = QStringLiteral(
    "PatientModel(id: p1, firstName: Jean, lastName: Dupont, lastModifiedDate: 2024-01-02T03:04:05Z)");
const QByteArray mediaJson =
    R"({"id": "m1.jpg", "mimeType": "image/jpeg", "size": 1234, "mediaDate": "2024-02-03T10:00:00"})";
const QString mediaText = QStringLiteral(
    "MediaModel(id: m1.jpg, mimeType: image/jpeg, size: 1234, mediaDate: 2024-02-03T10:00:00)");

} // namespace

class TestWireModels : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Failure text follows the form TypeError: <record>: "<key>" must be a <kind> but was
    // <actual>, where actual is "missing", "null" or the JSON type name, as the rows below show.
    void decode_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");

        QTest::newRow("patient") << "PatientModel" << patientJson << patientText;
        // An absent key and an explicit null (next row) are reported with different words, so the
        // two cases stay distinct.
        QTest::newRow("patient without lastName")
            << "PatientModel"
            << QByteArray(R"({"id": "p1", "firstName": "Jean", "lastModifiedDate": "2024-01-02T03:04:05Z"})")
            << QStringLiteral(R"(TypeError: PatientModel: "lastName" must be a string but was missing)");
        QTest::newRow("patient with lastName null")
            << "PatientModel"
            << QByteArray(R"({"id": "p1", "firstName": "Jean", "lastName": null, "lastModifiedDate": "x"})")
            << QStringLiteral(R"(TypeError: PatientModel: "lastName" must be a string but was null)");

        QTest::newRow("medium") << "MediaModel" << mediaJson << mediaText;
        // 1234.9 decodes as 1234, so fractional sizes are cut down to the whole number rather than
        // rounded up or rejected; the string "1234" in the next row is rejected outright.
        QTest::newRow("medium size truncated")
            << "MediaModel"
            << QByteArray(R"({"id": "a", "mimeType": "image/png", "size": 1234.9, "mediaDate": "d"})")
            << QStringLiteral("MediaModel(id: a, mimeType: image/png, size: 1234, mediaDate: d)");
        QTest::newRow("medium size as a string")
            << "MediaModel"
            << QByteArray(R"({"id": "a", "mimeType": "image/png", "size": "1234", "mediaDate": "d"})")
            << QStringLiteral(R"(TypeError: MediaModel: "size" must be a number but was string)");

        // Elements keep their wire order (b before a), so nothing sorts the list by id.
        QTest::newRow("patients in order")
            << "PatientsResponseModel"
            << QByteArray(
                   R"({"patients": [{"id": "b", "firstName": "B", "lastName": "Bb", "lastModifiedDate": "1"},
                                           {"id": "a", "firstName": "A", "lastName": "Aa", "lastModifiedDate": "2"}]})")
            << QStringLiteral(
                   "PatientsResponseModel(patients: [PatientModel(id: b, firstName: B, lastName: Bb, "
                   "lastModifiedDate: 1), PatientModel(id: a, firstName: A, lastName: Aa, "
                   "lastModifiedDate: 2)])");
        // A single bad element fails the whole list, and the message names the inner PatientModel,
        // not PatientsResponseModel.
        QTest::newRow("one bad patient fails the list")
            << "PatientsResponseModel"
            << QByteArray(
                   R"({"patients": [{"id": "b", "firstName": "B", "lastName": "Bb", "lastModifiedDate": "1"},
                                           {"id": "a", "firstName": "A", "lastName": "Aa"}]})")
            << QStringLiteral(
                   R"(TypeError: PatientModel: "lastModifiedDate" must be a string but was missing)");
        // When an element is not an object, the error names the outer record and the element's
        // index, here [0].
        QTest::newRow("patient list element not an object")
            << "PatientsResponseModel" << QByteArray(R"({"patients": ["p1"]})")
            << QStringLiteral(
                   R"(TypeError: PatientsResponseModel: "patients"[0] must be an object but was string)");

        QTest::newRow("empty media list") << "MediaResponseModel" << QByteArray(R"({"media": []})")
                                          << QStringLiteral("MediaResponseModel(media: [])");
        // The key must match exactly, so a close variant such as "medias" counts as missing.
        QTest::newRow("media list under another key")
            << "MediaResponseModel" << QByteArray(R"({"medias": []})")
            << QStringLiteral(R"(TypeError: MediaResponseModel: "media" must be an array but was missing)");

        QTest::newRow("status") << "StatusModel" << QByteArray(R"({"status": "ok"})")
                                << QStringLiteral("StatusModel(status: ok)");

        QTest::newRow("server error")
            << "ServerErrorModel"
            << QByteArray(R"({"error": {"code": "PATIENT_NOT_FOUND", "message": "No patient"}})")
            << QStringLiteral("ServerErrorModel(error: ServerErrorDetailModel(code: PATIENT_NOT_FOUND, "
                              "message: No patient))");
        QTest::newRow("server error as a text")
            << "ServerErrorModel" << QByteArray(R"({"error": "PATIENT_NOT_FOUND"})")
            << QStringLiteral(R"(TypeError: ServerErrorModel: "error" must be an object but was string)");

        // The server string fields may be absent or null and then print as empty; photosCount
        // 340.5 becomes 340 by the same cut as MediaModel's size.
        QTest::newRow("user stats with only the counts")
            << "UserStatsModel"
            << QByteArray(R"({"patientsCount": 12, "photosCount": 340.5, "serverHostname": null})")
            << QStringLiteral("UserStatsModel(patientsCount: 12, photosCount: 340, serverPlatform: , "
                              "serverOsVersion: , serverHostname: , serverVersion: , serverChannel: )");
        // Tolerance covers only absence and null; a value of the wrong JSON type, such as a
        // number, still fails.
        QTest::newRow("user stats with a numeric version")
            << "UserStatsModel" << QByteArray(R"({"patientsCount": 1, "photosCount": 2, "serverVersion": 3})")
            << QStringLiteral(
                   R"(TypeError: UserStatsModel: "serverVersion" must be a string but was number)");

        // The snake_case wire name prints as the camelCase enum name, and every absent optional
        // prints as null.
        QTest::newRow("media deletion event")
            << "WebSocketEventEntity"
            << QByteArray(R"({"type": "media_deleted", "userId": "u1", "mediaId": "m1.jpg"})")
            << QStringLiteral(
                   "WebSocketEventEntity(type: mediaDeleted, userId: u1, eventId: null, patient: null, "
                   "media: null, mediaId: m1.jpg, deviceId: null)");
        // An explicit null patient decodes the same as an absent one, but an empty eventId stays
        // an empty string and prints as blank, not null.
        QTest::newRow("event with patient null")
            << "WebSocketEventEntity"
            << QByteArray(R"({"type": "patient_deleted", "userId": "u1", "patient": null, "eventId": ""})")
            << QStringLiteral(
                   "WebSocketEventEntity(type: patientDeleted, userId: u1, eventId: , patient: null, "
                   "media: null, mediaId: null, deviceId: null)");
        // An unknown type raises an argument error, not a TypeError, so its text carries the
        // "Invalid argument(s):" prefix.
        QTest::newRow("unknown event type")
            << "WebSocketEventEntity" << QByteArray(R"({"type": "patient_exploded", "userId": "u1"})")
            << QStringLiteral("Invalid argument(s): Unknown WebSocketEventType: patient_exploded");
        QTest::newRow("event type is case-sensitive")
            << "WebSocketEventEntity" << QByteArray(R"({"type": "Patient_created", "userId": "u1"})")
            << QStringLiteral("Invalid argument(s): Unknown WebSocketEventType: Patient_created");
        // This row has no userId and a numeric patient, yet only the type error is reported, which
        // shows the type is decoded before any other key.
        QTest::newRow("event type checked before the other keys")
            << "WebSocketEventEntity" << QByteArray(R"({"type": "nope", "patient": 3})")
            << QStringLiteral("Invalid argument(s): Unknown WebSocketEventType: nope");
        // A nested patient is decoded with PatientModel's own rules, so its error surfaces
        // unchanged through the event.
        QTest::newRow("event with a bad patient")
            << "WebSocketEventEntity"
            << QByteArray(R"({"type": "patient_created", "userId": "u1", "patient": {"id": "p1"}})")
            << QStringLiteral(R"(TypeError: PatientModel: "firstName" must be a string but was missing)");
    }

    void decode()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        // decodeText turns an AppException into text, so one string comparison covers both success
        // and failure rows.
        QCOMPARE(codec(record).decodeText(object(json)), expected);
    }

    // Each row must already be in encoder form, holding every key the encoder writes and nothing
    // else, because checkRoundTrip compares toJson with the input object.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("patient") << "PatientModel" << patientJson;
        QTest::newRow("medium") << "MediaModel" << mediaJson;
        // A string literal plus a QByteArray yields a QByteArray, so composite rows can be built
        // from the shared fixtures.
        QTest::newRow("patients") << "PatientsResponseModel"
                                  << "{\"patients\": [" + patientJson + "]}";
        QTest::newRow("media") << "MediaResponseModel"
                               << "{\"media\": [" + mediaJson + ", " + mediaJson + "]}";
        QTest::newRow("status") << "StatusModel" << QByteArray(R"({"status": "ok"})");
        QTest::newRow("error detail")
            << "ServerErrorDetailModel" << QByteArray(R"({"code": "C", "message": "M"})");
        QTest::newRow("error") << "ServerErrorModel"
                               << QByteArray(R"({"error": {"code": "C", "message": "M"}})");
        QTest::newRow("user stats")
            << "UserStatsModel"
            << QByteArray(R"({"patientsCount": 3, "photosCount": 9, "serverPlatform": "linux",
                                                      "serverOsVersion": "12", "serverHostname": "cabinet",
                                                      "serverVersion": "2.1.0", "serverChannel": "stable"})");
        QTest::newRow("patient names")
            << "PatientNameRequestModel" << QByteArray(R"({"firstName": "Jean", "lastName": "Dupont"})");
        QTest::newRow("event with every key")
            << "WebSocketEventEntity"
            << R"({"type": "media_uploaded", "userId": "u1", "eventId": "e1", "patient": )" + patientJson +
                   R"(, "media": )" + mediaJson + R"(, "mediaId": "m1.jpg", "deviceId": "d1"})";
        // Only type and userId are present, so the encoder must leave out unset optionals rather
        // than write them as null.
        QTest::newRow("event with the least")
            << "WebSocketEventEntity" << QByteArray(R"({"type": "patient_opened", "userId": "u1"})");
        // The empty eventId must survive as "" on the way out, matching the empty-versus-absent
        // split seen in decode.
        QTest::newRow("event with an empty id")
            << "WebSocketEventEntity"
            << QByteArray(R"({"type": "patient_closed", "userId": "u1", "eventId": ""})");
    }

    void roundTrip()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        codec(record).checkRoundTrip(object(json));
    }

    void eventTypeWireNames_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("wireName");
        // Rows in declaration order: the value's position is part of the contract.
        const QStringList wireNames{QStringLiteral("patient_created"), QStringLiteral("patient_updated"),
                                    QStringLiteral("patient_deleted"), QStringLiteral("patient_opened"),
                                    QStringLiteral("patient_closed"),  QStringLiteral("media_uploaded"),
                                    QStringLiteral("media_updated"),   QStringLiteral("media_deleted")};
        // The row value is the enum's underlying integer, so the list above must follow the
        // enumerators' declaration order from zero.
        for (int value = 0; value < wireNames.size(); ++value)
            QTest::newRow(qPrintable(wireNames.at(value))) << value << wireNames.at(value);
    }

    void eventTypeWireNames()
    {
        QFETCH(int, value);
        QFETCH(QString, wireName);
        // This cast is valid only while the enumerators stay consecutive from zero in the order of
        // the list.
        const auto type = static_cast<WebSocketEventType>(value);
        QCOMPARE(WebSocketEventTypeConverter::toJson(type), wireName);
        QCOMPARE(WebSocketEventTypeConverter::fromJson(wireName), type);
        QCOMPARE(webSocketEventTypeFromString(wireName), type);
        // The optional-returning lookup is case-sensitive and gives nullopt instead of throwing,
        // unlike the converter's fromJson.
        QCOMPARE(webSocketEventTypeFromString(wireName.toUpper()), std::nullopt);
    }

    void unknownEventTypeIsAnArgumentError()
    {
        try {
            WebSocketEventTypeConverter::fromJson(QStringLiteral("patient created"));
            QFAIL("accepted an unknown wire name");
        } catch (const ArgumentError &error) {
            // message() holds only the text after the "Invalid argument(s): " prefix, which
            // appears in the toString forms checked by decode.
            QCOMPARE(error.message(), QStringLiteral("Unknown WebSocketEventType: patient created"));
        }
    }

    void pingIsTheSingleTypeKey()
    {
        const QJsonObject ping = WebSocketMessages::ping();
        QCOMPARE(ping, (QJsonObject{{QStringLiteral("type"), QStringLiteral("ping")}}));
        // The compact serialization must be exactly one key, so nothing else may be added to a
        // ping.
        QCOMPARE(QJsonDocument(ping).toJson(QJsonDocument::Compact), QByteArray(R"({"type":"ping"})"));
    }

    // The rows show that isPong looks only at the type value: extra keys are allowed, and a
    // missing type or any other type gives false.
    void pong_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("isPong");
        QTest::newRow("pong") << QByteArray(R"({"type": "pong"})") << true;
        QTest::newRow("pong with more keys") << QByteArray(R"({"type": "pong", "time": 1})") << true;
        QTest::newRow("ping") << QByteArray(R"({"type": "ping"})") << false;
        QTest::newRow("an event") << QByteArray(R"({"type": "patient_created", "userId": "u"})") << false;
        QTest::newRow("no type") << QByteArray("{}") << false;
    }

    void pong()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, isPong);
        QCOMPARE(WebSocketMessages::isPong(object(json)), isPong);
    }

    void patientNameBodyHasExactlyTheTwoNames()
    {
        const PatientNameRequestModel body{.firstName = QStringLiteral("Jean"),
                                           .lastName = QStringLiteral("Dupont")};
        // Exact object equality makes sure the body carries no further keys, such as an id.
        QCOMPARE(body.toJson(), (QJsonObject{{QStringLiteral("firstName"), QStringLiteral("Jean")},
                                             {QStringLiteral("lastName"), QStringLiteral("Dupont")}}));
    }

    // Equality must cover every field, must depend on list order, and must tell an absent eventId
    // from a present one.
    void recordsCompareByValue()
    {
        const PatientModel patient = PatientModel::fromJson(object(patientJson));
        PatientModel renamed = patient;
        renamed.lastName = QStringLiteral("Durand");
        QVERIFY(patient != renamed);
        QVERIFY((PatientsResponseModel{{patient, renamed}}) != (PatientsResponseModel{{renamed, patient}}));
        // QString() wrapped in the optional makes it engaged, while the right-hand side leaves
        // eventId unset, so the two must compare unequal.
        QVERIFY((WebSocketEventEntity{.userId = QStringLiteral("u"), .eventId = QString()}) !=
                (WebSocketEventEntity{.userId = QStringLiteral("u")}));
    }
};

VELTARO_TEST_MAIN(TestWireModels)
#include "test_wire_models.moc"
