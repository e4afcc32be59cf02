/*
 * Checks the capture feature's value records on their own, with no services. TargetAppEntity and
 * CaptureAreaEntity go through toJson and back with a fixed set of keys, and fromJson throws
 * JsonTypeError on a missing key or a value of the wrong JSON type. RunningAppEntity::fromMap
 * instead fills absent or null entries with null strings. Each record has a fixed text form, and
 * each capture exception wrapped in CaptureOcrException gives its French message. Each data-driven
 * slot pairs with the _data table of the same name, which QFETCH reads row by row.
 */
#include "core/utils/json_type_error.h"
#include "features/external_source_capture/domain/entities/capture_area_entity.h"
#include "features/external_source_capture/domain/entities/match_patient_from_capture_ocr_result.h"
#include "features/external_source_capture/domain/entities/running_app_entity.h"
#include "features/external_source_capture/domain/entities/target_app_entity.h"
#include "features/external_source_capture/domain/exceptions/capture_failed_exception.h"
#include "features/external_source_capture/domain/exceptions/capture_image_too_small_exception.h"
#include "features/external_source_capture/domain/exceptions/capture_target_not_configured_exception.h"
#include "features/external_source_capture/domain/exceptions/ocr_returned_empty_text_exception.h"
#include "features/external_source_capture/domain/exceptions/screen_capture_permission_denied_exception.h"
#include "features/external_source_capture/domain/exceptions/target_app_not_running_exception.h"

#include <QJsonDocument>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Invalid JSON or a top level that is not an object gives an empty QJsonObject, which the entities
// then read as having every key missing.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

// The configuration records as stored and logged, the plug-in's list entries, and the texts the
// user reads when a capture lookup fails.
class TestExternalSourceCaptureRecords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void recordsSurviveTheirJson()
    {
        // Guillemets, accented text and a backslashed Windows path must come back unchanged from
        // the round trip.
        const TargetAppEntity target(u"Logiciel « Cabinet »"_s, u"C:\\Programmes\\Cabinet\\cabinet.exe"_s);
        QCOMPARE(TargetAppEntity::fromJson(target.toJson()), target);
        // QJsonObject::keys returns the keys sorted, so the expected list is alphabetical rather
        // than in constructor order.
        QCOMPARE(target.toJson().keys(), (QStringList{u"displayName"_s, u"id"_s}));
        // One third has no short decimal form, so it shows whether the stored double is the one
        // that is read back.
        const CaptureAreaEntity area(0.125, 0.1, 0.5, 1.0 / 3.0);
        QCOMPARE(CaptureAreaEntity::fromJson(area.toJson()), area);
        QCOMPARE(area.toJson().keys(), (QStringList{u"h"_s, u"w"_s, u"x"_s, u"y"_s}));
    }

    void integersReadAsReals()
    {
        // The JSON integers 0, 1 and 2 must be accepted as the doubles 0.0, 1.0 and 2.0. An h of 2
        // also shows that reading does not limit the values to 0..1.
        QCOMPARE(CaptureAreaEntity::fromJson(object(R"({"x": 0, "y": 1, "w": 0.5, "h": 2})")),
                 CaptureAreaEntity(0.0, 1.0, 0.5, 2.0));
    }

    void badJsonFails_data()
    {
        // Each row holds a read that has not run yet, so the throw happens inside
        // QVERIFY_THROWS_EXCEPTION and not while the table is being built.
        QTest::addColumn<std::function<void()>>("read");
        const auto area = [](const char *json) -> std::function<void()> {
            // The lambda keeps only the pointer to a string literal, which lives for the whole
            // program, so the row can run after this function returns.
            return [json] { CaptureAreaEntity::fromJson(object(json)); };
        };
        const auto target = [](const char *json) -> std::function<void()> {
            return [json] { TargetAppEntity::fromJson(object(json)); };
        };
        QTest::newRow("area without h") << area(R"({"x": 0, "y": 0, "w": 1})");
        // A numeric text such as "0.5" is not converted: a string where a number belongs must
        // fail.
        QTest::newRow("area with a text") << area(R"({"x": "0.5", "y": 0, "w": 1, "h": 1})");
        // A null value counts as the wrong type, just as a missing key does.
        QTest::newRow("area with null") << area(R"({"x": 0, "y": null, "w": 1, "h": 1})");
        QTest::newRow("area with a bool") << area(R"({"x": 0, "y": 0, "w": true, "h": 1})");
        QTest::newRow("target without id") << target(R"({"displayName": "Cabinet"})");
        // The number 3 is rejected as a display name rather than turned into the text "3".
        QTest::newRow("target with a number") << target(R"({"displayName": 3, "id": "/opt/cabinet"})");
        QTest::newRow("target with null") << target(R"({"displayName": "Cabinet", "id": null})");
    }
    void badJsonFails()
    {
        QFETCH(std::function<void()>, read);
        // Only a JsonTypeError passes. Any other exception, or no exception at all, fails the row.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, read());
    }

    void runningAppFromMap_data()
    {
        QTest::addColumn<QVariantMap>("map");
        QTest::addColumn<RunningAppEntity>("expected");
        QTest::newRow("both") << QVariantMap{{u"displayName"_s, u"Cabinet"_s}, {u"id"_s, u"/opt/cabinet"_s}}
                              << RunningAppEntity(u"Cabinet"_s, u"/opt/cabinet"_s);
        // Unlike fromJson, a missing key throws nothing and becomes a null QString.
        QTest::newRow("no display name")
            << QVariantMap{{u"id"_s, u"/opt/cabinet"_s}} << RunningAppEntity(QString(), u"/opt/cabinet"_s);
        // A null QVariant becomes a null QString for the id.
        QTest::newRow("null id") << QVariantMap{{u"displayName"_s, u"Cabinet"_s}, {u"id"_s, QVariant()}}
                                 << RunningAppEntity(u"Cabinet"_s, QString());
        QTest::newRow("empty") << QVariantMap() << RunningAppEntity(QString(), QString());
    }
    void runningAppFromMap()
    {
        QFETCH(QVariantMap, map);
        QFETCH(RunningAppEntity, expected);
        QCOMPARE(RunningAppEntity::fromMap(map), expected);
    }

    void textForms()
    {
        QCOMPARE(TargetAppEntity(u"Cabinet"_s, u"/opt/cabinet"_s).toString(),
                 u"TargetAppEntity(displayName: Cabinet, id: /opt/cabinet)"_s);
        // Whole values print with no decimal point: 0 and 1, not 0.0 and 1.0.
        QCOMPARE(CaptureAreaEntity(0.1, 0, 0.25, 1).toString(),
                 u"CaptureAreaEntity(x: 0.1, y: 0, w: 0.25, h: 1)"_s);
        QCOMPARE(RunningAppEntity(u"Cabinet"_s, u"/opt/cabinet"_s).toString(),
                 u"RunningAppEntity(displayName: Cabinet, id: /opt/cabinet)"_s);
        // An absent patient prints as the word null in place of the patient.
        QCOMPARE(MatchPatientFromCaptureOcrResult(std::nullopt, u"Dupont Jean"_s).toString(),
                 u"MatchPatientFromCaptureOcrResult(patient: null, hint: Dupont Jean)"_s);
        // The patient's own toString is nested unchanged inside the result's text.
        const PatientEntity patient(u"jd"_s, u"Jean"_s, u"Dupont"_s,
                                    QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC));
        QCOMPARE(MatchPatientFromCaptureOcrResult(patient, u"Dupont"_s).toString(),
                 u"MatchPatientFromCaptureOcrResult(patient: %1, hint: Dupont)"_s.arg(patient.toString()));
    }

    void exceptionMessages_data()
    {
        // Each of the six exceptions is held as a CaptureOcrException, so one column type serves
        // every row.
        QTest::addColumn<CaptureOcrException>("error");
        QTest::addColumn<QString>("message");
        QTest::newRow("permission") << CaptureOcrException(ScreenCapturePermissionDeniedException())
                                    << u"Permission de capture d'écran manquante."_s;
        QTest::newRow("not configured") << CaptureOcrException(CaptureTargetNotConfiguredException())
                                        << u"Application cible ou zone de capture non configurée."_s;
        QTest::newRow("capture failed")
            << CaptureOcrException(CaptureFailedException()) << u"Échec de la capture d'écran."_s;
        QTest::newRow("empty text") << CaptureOcrException(OcrReturnedEmptyTextException())
                                    << u"Aucun texte détecté par l'OCR."_s;
        // The application name is quoted with ASCII double quotes here, but with guillemets in the
        // too-small message.
        QTest::newRow("not running") << CaptureOcrException(TargetAppNotRunningException(u"Cabinet"_s))
                                     << u"L'application \"Cabinet\" n'est pas lancée."_s;
        QTest::newRow("too small")
            << CaptureOcrException(CaptureImageTooSmallException(u"Cabinet"_s))
            << u"L'image capturée est trop petite. Mettez « Cabinet » au premier plan et réessayez."_s;
    }
    void exceptionMessages()
    {
        QFETCH(CaptureOcrException, error);
        QFETCH(QString, message);
        QCOMPARE(error.message(), message);
        // toString is the class name, a colon and a space, followed by the same message.
        QCOMPARE(error.toString(), u"CaptureOcrException: "_s + message);
    }
};

// QTEST_GUILESS_MAIN creates a QCoreApplication, since these records need no widgets.
QTEST_GUILESS_MAIN(TestExternalSourceCaptureRecords)
#include "test_external_source_capture_records.moc"
