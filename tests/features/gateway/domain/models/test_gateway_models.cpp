/*
 * Decodes the three gateway models from JSON text through one table. Each row names a model type,
 * gives the JSON input and states the expected result. That result is either the decoded record
 * written back as compact JSON, which QJsonDocument emits with keys sorted, or the text of the
 * AppException thrown. codec() maps the row's type name to a pair of type-erased functions built
 * by codecOf. Rows that decode also check that fromJson(toJson(record)) gives back an equal
 * record.
 */
#include "core/utils/app_exception.h"
#include "core/utils/json_utils.h"
#include "features/gateway/domain/models/camera_file_model.h"
#include "features/gateway/domain/models/gateway_info_model.h"
#include "features/gateway/domain/models/log_file_model.h"
#include "support/isolated_user_folders.h"

#include <QJsonDocument>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A model type seen through JSON text, so that one table holds every record.
struct Codec
{
    // The decoded record encoded back (compact JSON, keys sorted), or the failure's text form.
    std::function<QString(const QJsonObject &)> decodeText;
    // fromJson(toJson(record)) == record.
    std::function<void(const QJsonObject &)> checkRoundTrip;
};

// Needs Model to offer a static fromJson, a toJson that returns an object, and operator==.
template <typename Model> Codec codecOf()
{
    return {
        [](const QJsonObject &json) {
            // The exception is caught and turned into its text form, so failures and successes
            // share one string column.
            try {
                return QString::fromUtf8(
                    QJsonDocument(Model::fromJson(json).toJson()).toJson(QJsonDocument::Compact));
            } catch (const AppException &error) {
                return error.toString();
            }
        },
        [](const QJsonObject &json) {
            const Model model = Model::fromJson(json);
            // A failed QCOMPARE returns from this lambda only, but the failure is still recorded
            // against the current row.
            QCOMPARE(Model::fromJson(model.toJson()), model);
        },
    };
}

const Codec &codec(const QString &model)
{
    // Built once on first use. Rows must name one of these three keys.
    static const QMap<QString, Codec> codecs{
        {u"GatewayInfoModel"_s, codecOf<GatewayInfoModel>()},
        {u"CameraFileModel"_s, codecOf<CameraFileModel>()},
        {u"LogFileModel"_s, codecOf<LogFileModel>()},
    };
    return *codecs.constFind(model);
}

QJsonObject object(const QByteArray &json)
{
    // Turns a row's JSON text into the object that the codecs take.
    return requireJsonMap(parseJson(json));
}

// The expected gateway part when only the name "Box" is sent: the version and battery are written
// back as JSON null. Sorted keys put "camera" before "gateway", which is why rows prepend the
// camera text to this one.
const QString nodeText = uR"("gateway":{"batteryPercent":null,"name":"Box","version":null})"_s;

} // namespace

class TestGatewayModels : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decoding_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        // Short form for GatewayInfoModel rows, which make up most of the table.
        const auto info = [](const char *name, const QByteArray &json, const QString &expected) {
            QTest::newRow(name) << u"GatewayInfoModel"_s << json << expected;
        };

        info(
            "full description",
            R"({"gateway": {"name": "Box-01", "version": "1.4.2-dev", "batteryPercent": 80},
                 "camera": {"name": "CamX", "capabilities": {"events": true, "uilock": false,
                            "capturetarget": true, "batteryPercent": 35}}})",
            uR"({"camera":{"capabilities":{"batteryPercent":35,"capturetarget":true,"events":true,"uilock":false},)"
            uR"("name":"CamX"},"gateway":{"batteryPercent":80,"name":"Box-01","version":"1.4.2-dev"}})"_s);
        // A missing "camera" key and an explicit null both write back as "camera":null.
        info("no camera key", R"({"gateway": {"name": "Box"}})", u"{\"camera\":null,"_s + nodeText + u"}"_s);
        info("camera null", R"({"gateway": {"name": "Box"}, "camera": null})",
             u"{\"camera\":null,"_s + nodeText + u"}"_s);
        // A camera object without capabilities writes "capabilities":null, and its null name is
        // kept.
        info("camera with a null name", R"({"gateway": {"name": "Box"}, "camera": {"name": null}})",
             uR"({"camera":{"capabilities":null,"name":null},)"_s + nodeText + u"}"_s);
        // The name is not trimmed: "  " survives decoding and encoding unchanged.
        info("blank camera name kept as sent", R"({"gateway": {"name": "Box"}, "camera": {"name": "  "}})",
             uR"({"camera":{"capabilities":null,"name":"  "},)"_s + nodeText + u"}"_s);
        // 57.9 becomes 57, so the battery is cut toward zero rather than rounded.
        info("battery truncated toward zero", R"({"gateway": {"name": "Box", "batteryPercent": 57.9}})",
             uR"({"camera":null,"gateway":{"batteryPercent":57,"name":"Box","version":null}})"_s);
        // Unknown keys at any level are dropped, so they never reach the re-encoded text.
        info(
            "unknown keys ignored",
            R"({"uptime": 12, "gateway": {"name": "Box", "ip": "127.0.0.207"}, "camera": {"name": null, "usb": 2}})",
            uR"({"camera":{"capabilities":null,"name":null},)"_s + nodeText + u"}"_s);
        // Numbers are JSON numbers on both sides, as in every record of the client.
        info("battery written as text refused", R"({"gateway": {"name": "Box", "batteryPercent": "57"}})",
             uR"(TypeError: GatewayNodeModel: "batteryPercent" must be a number but was string)"_s);
        // Failure texts name the model that failed, the key, the JSON type it needed and what was
        // found, with "missing" for an absent key.
        info("gateway missing", R"({"camera": null})",
             uR"(TypeError: GatewayInfoModel: "gateway" must be an object but was missing)"_s);
        info("gateway name missing", R"({"gateway": {"version": "1"}})",
             uR"(TypeError: GatewayNodeModel: "name" must be a string but was missing)"_s);
        info("camera given a string", R"({"gateway": {"name": "Box"}, "camera": "CamX"})",
             uR"(TypeError: GatewayInfoModel: "camera" must be an object but was string)"_s);
        // The error comes from the nested capabilities model, not from GatewayInfoModel, and names
        // the one flag left out.
        info(
            "capability flag missing",
            R"({"gateway": {"name": "Box"}, "camera": {"capabilities": {"events": true, "capturetarget": true}}})",
            uR"(TypeError: CameraCapabilitiesModel: "uilock" must be a bool but was missing)"_s);

        // The size 2048.0 is written back as 2048, and the millisecond timestamp stays a plain
        // number.
        QTest::newRow("camera file") << u"CameraFileModel"_s
                                     << QByteArray(R"({"fullPath": "/dcim/IMG_0001.JPG", "size": 2048.0,
                                                       "mimeType": "image/jpeg", "timestamp": 1714557600123})")
                                     << uR"({"fullPath":"/dcim/IMG_0001.JPG","mimeType":"image/jpeg",)"
                                        uR"("size":2048,"timestamp":1714557600123})"_s;
        // A null mimeType is kept and written back as null.
        QTest::newRow("camera file without type")
            << u"CameraFileModel"_s
            << QByteArray(R"({"fullPath": "/a", "size": 1, "mimeType": null, "timestamp": 0})")
            << uR"({"fullPath":"/a","mimeType":null,"size":1,"timestamp":0})"_s;
        // Unlike mimeType, timestamp is required.
        QTest::newRow("camera file without timestamp")
            << u"CameraFileModel"_s << QByteArray(R"({"fullPath": "/a", "size": 1})")
            << uR"(TypeError: CameraFileModel: "timestamp" must be a number but was missing)"_s;

        // The +02:00 offset is converted: 10:00 at +02:00 is written back as 08:00:00.000Z.
        QTest::newRow("log file in UTC")
            << u"LogFileModel"_s
            << QByteArray(
                   R"({"fileName": "box.log", "content": "a\nb", "lastModified": "2024-05-01T10:00:00+02:00"})")
            << uR"({"content":"a\nb","fileName":"box.log","lastModified":"2024-05-01T08:00:00.000Z"})"_s;
        // With no offset the date stays local and is written with milliseconds but no zone suffix.
        QTest::newRow("log file in local time")
            << u"LogFileModel"_s
            << QByteArray(R"({"fileName": "box.log", "content": "", "lastModified": "2024-05-01T10:00:00"})")
            << uR"({"content":"","fileName":"box.log","lastModified":"2024-05-01T10:00:00.000"})"_s;
        // A date that does not parse fails with a FormatException, not the TypeError used for
        // wrong JSON types.
        QTest::newRow("log file date that does not parse")
            << u"LogFileModel"_s << QByteArray(R"({"fileName": "a", "content": "", "lastModified": "hier"})")
            << u"FormatException: Invalid date format: hier"_s;
    }

    void decoding()
    {
        QFETCH(QString, model);
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        QCOMPARE(codec(model).decodeText(object(json)), expected);
        // The round trip is only checked for rows whose expected text is JSON, since the failure
        // rows have no record to encode.
        if (expected.startsWith(u'{'))
            codec(model).checkRoundTrip(object(json));
    }
};

VELTARO_TEST_MAIN(TestGatewayModels)
#include "test_gateway_models.moc"
