/*
 * Checks the ids and change keys that GatewayFleetTelemetryIds and GatewayFleetObservation derive
 * from a gateway description. Slugs are lowercase, turn each run of other characters into one
 * underscore, drop underscores at both ends, fall back to "unknown" when nothing is left, and are
 * cut to 100 characters. An observation exists only for a non-blank gateway name. Its gateway key
 * joins the slugged name and the version, and it has a camera key only for a camera with a
 * non-blank name and capabilities.
 */
#include "features/gateway/domain/fleet_telemetry/gateway_fleet_observation.h"
#include "features/gateway/domain/fleet_telemetry/gateway_fleet_telemetry_ids.h"
#include "support/isolated_user_folders.h"

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<CameraInfoEntity>)

namespace {

const CameraCapabilitiesEntity someCapabilities(true, false, true, 80);

// The battery is fixed at 50, since it plays no part in any id or key.
GatewayInfoEntity described(const QString &gatewayName, std::optional<QString> version,
                            std::optional<CameraInfoEntity> camera)
{
    return GatewayInfoEntity(GatewayNodeEntity(gatewayName, std::move(version), 50), std::move(camera));
}

} // namespace

// The ids and change keys that decide which documents the fleet telemetry writes and when.
class TestGatewayFleetTelemetryIds : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void slugDocumentId_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("slug");
        // é is not kept as a letter, so "Caméra" becomes "cam_ra".
        QTest::newRow("accented letter") << u"Caméra Pro 2"_s << u"cam_ra_pro_2"_s;
        QTest::newRow("blanks around, runs of others")
            << u"  IOC-2 -- intra/oral  "_s << u"ioc_2_intra_oral"_s;
        QTest::newRow("underscores collapse") << u"a__b___c"_s << u"a_b_c"_s;
        QTest::newRow("others at both ends") << u"__(Box 7)!"_s << u"box_7"_s;
        QTest::newRow("nothing left") << u" ?! "_s << u"unknown"_s;
        QTest::newRow("empty") << QString() << u"unknown"_s;
        // 150 characters are cut to the first 100.
        QTest::newRow("cut to 100") << QString(150, u'x') << QString(100, u'x');
    }

    void slugDocumentId()
    {
        QFETCH(QString, text);
        QFETCH(QString, slug);
        QCOMPARE(GatewayFleetTelemetryIds::slugDocumentId(text), slug);
    }

    void fingerprintAndInventoryId()
    {
        // The arguments are taken as events, capturetarget and uilock, but the text lists them in
        // the order e, u, c. So (true, true, false) reads etrue, ufalse, ctrue.
        QCOMPARE(GatewayFleetTelemetryIds::capsFingerprint(true, true, false), u"etrue_ufalse_ctrue"_s);
        QCOMPARE(GatewayFleetTelemetryIds::capsFingerprint(false, false, true), u"efalse_utrue_cfalse"_s);
        QCOMPARE(GatewayFleetTelemetryIds::cameraInventoryDocumentId(u"ioc_2"_s, u"etrue_ufalse_ctrue"_s),
                 u"ioc_2__etrue_ufalse_ctrue"_s);
        const QString longId(95, u'm');
        // 95 characters plus "__" plus the fingerprint would be 115, so the id is cut to 100,
        // keeping only "__etr" of the suffix.
        QCOMPARE(GatewayFleetTelemetryIds::cameraInventoryDocumentId(longId, u"etrue_ufalse_ctrue"_s),
                 longId + u"__etr"_s);
    }

    void changeKeys_data()
    {
        QTest::addColumn<QString>("gatewayName");
        QTest::addColumn<std::optional<QString>>("version");
        QTest::addColumn<std::optional<CameraInfoEntity>>("camera");
        QTest::addColumn<bool>("reported");
        QTest::addColumn<QString>("gatewayKey");
        QTest::addColumn<std::optional<QString>>("cameraKey");
        const auto camera = [](std::optional<QString> name, std::optional<CameraCapabilitiesEntity> caps) {
            return std::optional(CameraInfoEntity(std::move(name), std::move(caps)));
        };
        // " Box Salle 1 " gives box_salle_1, and the version 1.4.2 keeps its dots because it is
        // not slugged. " IOC-2 " gives ioc_2, joined with the fingerprint of (true, false, true).
        QTest::newRow("complete camera")
            << u" Box Salle 1 "_s << std::optional(u"1.4.2"_s) << camera(u" IOC-2 "_s, someCapabilities)
            << true << u"box_salle_1|1.4.2"_s << std::optional(u"ioc_2|etrue_ufalse_ctrue"_s);
        // A missing version is written as "null" in the gateway key. With no camera there is no
        // camera key.
        QTest::newRow("no version, no camera")
            << u"Box"_s << std::optional<QString>() << std::optional<CameraInfoEntity>() << true
            << u"box|null"_s << std::optional<QString>();
        // Without a name, with a blank name or without capabilities, the camera gets no key, but
        // the gateway key is unchanged.
        QTest::newRow("camera without a name")
            << u"Box"_s << std::optional(u"2"_s) << camera(std::nullopt, someCapabilities) << true
            << u"box|2"_s << std::optional<QString>();
        QTest::newRow("camera with a blank name")
            << u"Box"_s << std::optional(u"2"_s) << camera(u"  "_s, someCapabilities) << true << u"box|2"_s
            << std::optional<QString>();
        QTest::newRow("camera without capabilities")
            << u"Box"_s << std::optional(u"2"_s) << camera(u"IOC-2"_s, std::nullopt) << true << u"box|2"_s
            << std::optional<QString>();
        // A name made only of blanks and tabs gives no observation, so the key columns are left
        // unused.
        QTest::newRow("blank gateway name")
            << u" \t "_s << std::optional(u"2"_s) << camera(u"IOC-2"_s, someCapabilities) << false
            << QString() << std::optional<QString>();
    }

    void changeKeys()
    {
        QFETCH(QString, gatewayName);
        QFETCH(std::optional<QString>, version);
        QFETCH(std::optional<CameraInfoEntity>, camera);
        QFETCH(bool, reported);
        QFETCH(QString, gatewayKey);
        QFETCH(std::optional<QString>, cameraKey);

        const std::optional<GatewayFleetObservation> observation =
            GatewayFleetObservation::of(described(gatewayName, version, camera));

        QCOMPARE(observation.has_value(), reported);
        if (!observation)
            return;
        // The observation keeps the trimmed gateway name, not its slug.
        QCOMPARE(observation->gatewayName(), gatewayName.trimmed());
        QCOMPARE(observation->gatewayChangeKey(), gatewayKey);
        QCOMPARE(observation->cameraChangeKey(), cameraKey);
        // When the observation keeps a camera, its name is the row's name trimmed, so " IOC-2 "
        // becomes "IOC-2".
        if (observation->camera())
            QCOMPARE(observation->camera()->name(), camera->name()->trimmed());
    }
};

VELTARO_TEST_MAIN(TestGatewayFleetTelemetryIds)
#include "test_gateway_fleet_telemetry_ids.moc"
