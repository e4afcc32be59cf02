/*
 * Checks the display data that ConnectivityService derives from heartbeat records for the API
 * server, its real-time channel, the access point, the gateway box and the camera the box reports.
 * Every heartbeat is dated relative to the fixed clock kNow, so ages are exact. A record up to 15
 * seconds old is fresh, an older one is stale, and a missing one was never seen. describe flattens
 * each display into one line for comparison, and every row also checks the tooltip rule; separate
 * tests cover battery quantisation and the formatted last-heartbeat time.
 */
#include "features/connectivity/application/connectivity_service.h"
#include "support/isolated_user_folders.h"

#include <QTest>

namespace {

using Colour = ConnectivityDisplayInfo::Colour;
using Symbol = ConnectivityDisplayInfo::Symbol;

// It is noon plus 15 seconds, so a heartbeat 75 seconds old falls exactly at 11:59:00.
const QDateTime kNow(QDate(2026, 12, 15), QTime(12, 0, 15));

// Builds a box heartbeat written ageSeconds before kNow; the firmware version is fixed and the
// camera is optional.
GatewayHeartbeatStatus gateway(qint64 ageSeconds, const QString &name, std::optional<int> battery,
                               std::optional<CameraInfoEntity> camera = std::nullopt)
{
    return {GatewayInfoEntity(GatewayNodeEntity(name, QStringLiteral("1.4.0"), battery), std::move(camera)),
            kNow.addSecs(-ageSeconds)};
}

// Wraps a camera name and a battery level in capabilities whose other flags are the same for every
// row.
CameraInfoEntity camera(std::optional<QString> name, std::optional<int> battery)
{
    return CameraInfoEntity(std::move(name), CameraCapabilitiesEntity(true, false, true, battery));
}

// "colour symbol | label | detail | badge badgeColour", the whole display in one line.
QString describe(const ConnectivityDisplayInfo &info)
{
    // An absent colour prints as "-", so rows without a badge keep the same shape.
    const auto colour = [](std::optional<Colour> c) {
        if (!c)
            return QStringLiteral("-");
        return *c == Colour::green    ? QStringLiteral("green")
               : *c == Colour::orange ? QStringLiteral("orange")
                                      : QStringLiteral("red");
    };
    // The symbol is printed as its underlying integer, and a missing detail or badge text prints
    // as "-".
    return QStringLiteral("%1 %2 | %3 | %4 | %5 %6")
        .arg(colour(info.colour))
        .arg(int(info.symbol))
        .arg(info.label, info.detail.value_or(QStringLiteral("-")),
             info.badgeText.value_or(QStringLiteral("-")), colour(info.badgeColour));
}

} // namespace

class TestConnectivityService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void freshnessBoundary()
    {
        const QDateTime written(QDate(2026, 12, 15), QTime(12, 0, 0));
        // The limit is inclusive: exactly 15 seconds is still fresh, and one millisecond more is
        // not.
        QVERIFY(ConnectivityService::isHeartbeatFresh(written, written.addSecs(15)));
        QVERIFY(!ConnectivityService::isHeartbeatFresh(written, written.addMSecs(15001)));
        QVERIFY(ConnectivityService::isHeartbeatFresh(written.addSecs(60), written)); // ahead of this clock
        QVERIFY(!ConnectivityService::isHeartbeatFresh(std::nullopt, written));
    }

    void displays_data()
    {
        QTest::addColumn<ConnectivityDisplayInfo>("info");
        QTest::addColumn<QString>("expected");
        const ConnectivityService service;
        const auto server = [](qint64 age) {
            return ApiServerHeartbeatStatus{"127.0.0.1", kNow.addSecs(-age)};
        };
        const auto channel = [](qint64 age) {
            return ApiServerWebSocketHeartbeatStatus{"127.0.0.1", kNow.addSecs(-age)};
        };
        const auto accessPoint = [](qint64 age) {
            return AccessPointHeartbeatStatus{"127.0.0.209", kNow.addSecs(-age)};
        };
        const auto row = [](const char *name, const ConnectivityDisplayInfo &info, const char *expected) {
            QTest::newRow(name) << info << QString::fromUtf8(expected);
        };
        // Symbols by number: 0 cloud done, 1 cloud off, 2 cable, 3 wifi, 4 wifi off, 5 server rack,
        // 6 camera, 7 camera off.
        row("server fresh", service.getApiServerDisplayInfo(server(3), kNow),
            "green 0 | Serveur connecté | 127.0.0.1 | - -");
        // At 16 seconds the record is past the freshness limit, so the server shows orange with
        // the cloud-off symbol and a relative age in place of its address.
        row("server 16 s old", service.getApiServerDisplayInfo(server(16), kNow),
            "orange 1 | Serveur déconnecté | (vu il y a moins d'une minute) | - -");
        row("server never", service.getApiServerDisplayInfo(std::nullopt, kNow),
            "red 1 | Serveur non connecté | - | - -");
        row("channel fresh", service.getApiServerWebSocketDisplayInfo(channel(0), kNow),
            "green 2 | Temps réel connecté | 127.0.0.1 | - -");
        // The channel keeps the cable symbol in every state, and only colour and text change; 180
        // s reads as about 3 minutes.
        row("channel 3 min old", service.getApiServerWebSocketDisplayInfo(channel(180), kNow),
            "orange 2 | Temps réel déconnecté | (vu il y a environ 3 minutes) | - -");
        row("channel never", service.getApiServerWebSocketDisplayInfo(std::nullopt, kNow),
            "red 2 | Temps réel non connecté | - | - -");
        row("access point fresh", service.getAccessPointDisplayInfo(accessPoint(1), kNow),
            "green 3 | Point d'accès connecté | 127.0.0.209 | - -");
        // Unlike the channel, a stale access point switches to the wifi-off symbol; 7200 s reads
        // as 2 hours.
        row("access point stale", service.getAccessPointDisplayInfo(accessPoint(7200), kNow),
            "orange 4 | Point d'accès déconnecté | (vu il y a 2 heures) | - -");
        row("access point never", service.getAccessPointDisplayInfo(std::nullopt, kNow),
            "red 4 | Point d'accès non connecté | - | - -");
        // The name is trimmed, and 38 % is shown rounded to 40 %, which carries an orange badge.
        row("box 10 s old, 38 %, name in blanks",
            service.getGatewayBoxDisplayInfo(gateway(10, " Box-2 ", 38), kNow),
            "green 5 | Box connectée | Box-2 · 40% | 40% orange");
        // A full battery gets a badge text but no badge colour.
        row("box battery 100", service.getGatewayBoxDisplayInfo(gateway(0, "Box-2", 100), kNow),
            "green 5 | Box connectée | Box-2 · 100% | 100% -");
        row("box battery 4", service.getGatewayBoxDisplayInfo(gateway(0, "Box-2", 4), kNow),
            "green 5 | Box connectée | Box-2 · 0% | 0% red");
        row("box without battery", service.getGatewayBoxDisplayInfo(gateway(0, "Box-2", std::nullopt), kNow),
            "green 5 | Box connectée | Box-2 | - -");
        // A blank name falls back to "Box" in the detail.
        row("box without name", service.getGatewayBoxDisplayInfo(gateway(0, "  ", 70), kNow),
            "green 5 | Box connectée | Box · 70% | 70% -");
        // With neither a name nor a battery, the detail repeats the label instead of being empty.
        row("box without name nor battery",
            service.getGatewayBoxDisplayInfo(gateway(0, "", std::nullopt), kNow),
            "green 5 | Box connectée | Box connectée | - -");
        // A stale box drops its name and battery, and the detail becomes only the relative age.
        row("box stale", service.getGatewayBoxDisplayInfo(gateway(20, "Box-2", 38), kNow),
            "orange 5 | Box déconnectée | (vu il y a moins d'une minute) | - -");
        row("box never", service.getGatewayBoxDisplayInfo(std::nullopt, kNow),
            "red 5 | Box non connectée | - | - -");
        // The camera battery follows the same rounding, 15 % to 20 %, and 20 % already has a red
        // badge.
        row("camera named with battery",
            service.getCameraDisplayInfo(gateway(0, "Box-2", 90, camera(" Cam X ", 15)), kNow),
            "green 6 | Appareil photo connecté | Cam X · 20% | 20% red");
        // Without capabilities there is no battery, so there is no badge and the detail is the
        // name alone.
        row("camera without capabilities",
            service.getCameraDisplayInfo(
                gateway(0, "Box-2", 90, CameraInfoEntity(QStringLiteral("Cam X"), std::nullopt)), kNow),
            "green 6 | Appareil photo connecté | Cam X | - -");
        row("no camera on a fresh box", service.getCameraDisplayInfo(gateway(0, "Box-2", 90), kNow),
            "red 7 | Appareil photo non connecté | - | - -");
        // A name that trims to nothing counts as no camera at all, even on a fresh box.
        row("nameless camera on a fresh box",
            service.getCameraDisplayInfo(gateway(0, "Box-2", 90, camera(QStringLiteral(" "), 50)), kNow),
            "red 7 | Appareil photo non connecté | - | - -");
        // The camera's staleness comes from the time of the box heartbeat, 30 s here.
        row("camera stale", service.getCameraDisplayInfo(gateway(30, "Box-2", 90, camera("Cam X", 50)), kNow),
            "orange 7 | Appareil photo déconnecté | (vu il y a moins d'une minute) | - -");
        row("camera never", service.getCameraDisplayInfo(std::nullopt, kNow),
            "red 7 | Appareil photo non connecté | - | - -");
    }
    void displays()
    {
        QFETCH(ConnectivityDisplayInfo, info);
        QFETCH(QString, expected);
        QCOMPARE(describe(info), expected);
        // The tooltip is the label, followed by a line break and the detail when there is one.
        QCOMPARE(info.tooltip(), info.detail ? info.label + u'\n' + *info.detail : info.label);
    }

    void batteryQuantisation_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("expected");
        // Each pair is an input and its expected value; the rows show rounding to the nearest ten,
        // with a half rounding up, and clamping into 0 to 100.
        for (const auto &[in, out] : std::initializer_list<std::pair<int, int>>{
                 {4, 0}, {5, 10}, {94, 90}, {95, 100}, {100, 100}, {-3, 0}, {130, 100}, {38, 40}})
            QTest::addRow("%d", in) << in << out;
    }
    void batteryQuantisation()
    {
        QFETCH(int, percent);
        QFETCH(int, expected);
        QCOMPARE(ConnectivityService::quantizeBatteryPercent(percent), std::optional(expected));
        QCOMPARE(ConnectivityService::batteryPercentLabel(percent),
                 std::optional(QString::number(expected) + u'%'));
        // An unknown battery stays unknown rather than becoming 0.
        QCOMPARE(ConnectivityService::quantizeBatteryPercent(std::nullopt), std::nullopt);
    }

    void formattedLastHeartbeat()
    {
        QCOMPARE(ConnectivityService::getFormattedLastHeartbeat(std::nullopt, kNow),
                 QStringLiteral("Inconnue"));
        // The format is day/month/year with seconds, followed by the relative age; 75 s is rounded
        // to about one minute.
        QCOMPARE(ConnectivityService::getFormattedLastHeartbeat(kNow.addSecs(-75), kNow),
                 QStringLiteral("15/12/2026 11:59:00 (il y a environ une minute)"));
    }
};

VELTARO_TEST_MAIN(TestConnectivityService)
#include "test_connectivity_service.moc"
