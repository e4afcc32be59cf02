// "Vérifier les mises à jour" in the Box dialog and the update alert of the status row, against
// the practice simulator's cloud and gateway: what each outcome of a check shows.

#include "core/state/state_scope.h"
#include "features/connectivity/application/connectivity_service.h"
#include "features/connectivity/presentation/connectivity_status_icon.h"
#include "features/connectivity/presentation/connectivity_status_icons.h"
#include "features/connectivity/presentation/dialogs/connectivity_gateway_dialog_widget.h"
#include "features/connectivity/presentation/dialogs/gateway_ota_dialog_content.h"
#include "features/connectivity/presentation/gateway_ota_alert_widget.h"
#include "features/gateway/application/providers/gateway_ota_notifier.h"
#include "support/demo_screen.h"
#include "support/gateway_ota_peers.h"
#include "support/isolated_user_folders.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

// Registering std::optional<QString> as a metatype lets the gatewayVersion column hold it and
// QFETCH read it back. An empty optional is how a row models a heartbeat that carries no version.
Q_DECLARE_METATYPE(std::optional<QString>)

class TestConnectivityGatewayCheckUpdatesWidget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once for every row. All rows therefore share the same peers, scope, notifier and row of
    // icons. Each row closes the dialogs it opened before returning, so the next row starts from
    // the bare row.
    void initTestCase()
    {
        QVERIFY(m_screen.start());
        // The peers report why they could not start through errorText, which becomes the failure
        // message.
        QVERIFY2(m_peers.start(), qPrintable(m_peers.errorText()));
        m_scope = std::make_shared<StateScope>();
        // The row's Box dialog and the update read the same heartbeat.
        m_peers.heartbeat = m_scope->read(gatewayHeartbeatProvider());
        // The notifier is built on the peers' service with quick timings and on the shared
        // heartbeat. The icons are given this same notifier, so a check started in the Box dialog
        // and the alert in the row follow one update state.
        m_notifier = std::make_shared<GatewayOtaNotifier>(m_peers.service(GatewayOtaPeers::quickTimings()),
                                                          m_peers.heartbeat);
        m_icons = std::make_unique<ConnectivityStatusIcons>(ConnectivityStatusIcons::Collaborators{
            .scope = m_scope,
            .service = std::make_shared<ConnectivityService>(),
            .updates = {.notifier = m_notifier, .heartbeat = m_peers.heartbeat},
        });
        // Shown so that clicks reach the icons and isVisible checks on the dialogs and the alert
        // can succeed.
        m_icons->show();
    }
    void cleanupTestCase()
    {
        // The icons, and any dialog they own, are destroyed before the screen stops.
        m_icons.reset();
        m_screen.stop();
    }

    // An empty notice means that the update dialog opens instead, with the alert in the row.
    void aCheckTellsWhatItFound_data()
    {
        // Releases that the cloud publishes for this row.
        QTest::addColumn<QJsonArray>("releases");
        // Version that the gateway's heartbeat reports; an empty optional means it reports none.
        QTest::addColumn<std::optional<QString>>("gatewayVersion");
        // Whether the cloud's project reads fail with a 500.
        QTest::addColumn<bool>("cloudFails");
        // Toast expected after the check, or empty when the update dialog should open.
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("alert");
        // Release 117 with 110 as its second field. With the heartbeat at 116, the "an update" row
        // expects an offer, while "too old" pairs 301/201 with a Box at 110 and expects a block.
        const QJsonArray offer{GatewayOtaPeers::release(u"117"_s, u"110"_s, u"Corrections"_s)};
        QTest::newRow("no release at all")
            << QJsonArray() << std::optional(u"116"_s) << false << u"La Box est à jour."_s << QString();
        QTest::newRow("a gateway that gives no version")
            << offer << std::optional<QString>() << false << u"Impossible de vérifier les mises à jour."_s
            << QString();
        QTest::newRow("the cloud fails")
            << offer << std::optional(u"116"_s) << true
            << u"L’installation de la mise à jour a échoué. Réessayez."_s << QString();
        QTest::newRow("an update") << offer << std::optional(u"116"_s) << false << QString()
                                   << u"Mise à jour Box disponible"_s;
        QTest::newRow("too old") << QJsonArray{GatewayOtaPeers::release(u"301"_s, u"201"_s)}
                                 << std::optional(u"110"_s) << false << QString()
                                 << u"Box obsolète — transfert bloqué"_s;
    }
    void aCheckTellsWhatItFound()
    {
        QFETCH(QJsonArray, releases);
        QFETCH(std::optional<QString>, gatewayVersion);
        QFETCH(bool, cloudFails);
        QFETCH(QString, notice);
        QFETCH(QString, alert);
        // Each row publishes its own releases, so no row relies on what an earlier row published.
        QVERIFY(m_peers.publishReleases(releases));
        if (cloudFails)
            QVERIFY(m_peers.failCloud(u"/v1/projects"_s, 500));
        m_peers.setHeartbeatVersion(gatewayVersion);

        // Clicking the Box icon opens the Box dialog as a child of the row.
        QTest::mouseClick(m_icons->gatewayIcon(), Qt::LeftButton);
        ConnectivityGatewayDialogWidget *box = nullptr;
        // The lambda stores the dialog it finds in box, so box is set once the wait succeeds.
        QVERIFY(DemoScreen::waitFor([&] {
            return (box = m_icons->findChild<ConnectivityGatewayDialogWidget *>()) && box->isVisible();
        }));
        // A QPointer becomes null when the Box dialog is deleted. This lets the wait below tell
        // that the dialog went away instead of reading a dangling pointer.
        const QPointer<ConnectivityGatewayDialogWidget> boxDialog(box);
        auto *check = box->findChild<QPushButton *>(u"checkUpdatesButton"_s);
        QTest::mouseClick(check, Qt::LeftButton);

        // A notice means the check ended without an offer. The Box dialog stays open, its button
        // is usable again and the row shows no alert. The dialog is rejected so the next row finds
        // none.
        if (!notice.isEmpty()) {
            QVERIFY(DemoScreen::waitFor([&] { return m_screen.toastTexts().contains(notice); }));
            QVERIFY(boxDialog && boxDialog->isVisible());
            QVERIFY(check->isEnabled());
            QVERIFY(m_icons->updateAlert()->isHidden());
            boxDialog->reject();
            return;
        }
        // The Box dialog gives way to the update dialog, opened over the row.
        GatewayOtaDialogWidget *update = nullptr;
        QVERIFY(DemoScreen::waitFor([&] {
            return (update = m_icons->findChild<GatewayOtaDialogWidget *>()) && update->isVisible();
        }));
        // The Box dialog must be gone, not just hidden, once the update dialog has opened.
        QVERIFY(DemoScreen::waitFor([&] { return !boxDialog; }));
        QVERIFY(update->content()->installButton());
        QCOMPARE(m_icons->updateAlert()->button()->text(), alert);
        QVERIFY(m_icons->updateAlert()->isVisible());
        update->reject();
        // Waiting until the update dialog is deleted keeps the next findChild from returning this
        // closed one.
        QVERIFY(DemoScreen::waitFor([&] { return !m_icons->findChild<GatewayOtaDialogWidget *>(); }));

        // The alert opens it again.
        QTest::mouseClick(m_icons->updateAlert()->button(), Qt::LeftButton);
        QVERIFY(DemoScreen::waitFor([&] {
            return (update = m_icons->findChild<GatewayOtaDialogWidget *>()) && update->isVisible();
        }));
        DemoScreen::screenshot(update, u"gateway_ota_dialog_offer"_s);
        update->reject();
        QVERIFY(DemoScreen::waitFor([&] { return !m_icons->findChild<GatewayOtaDialogWidget *>(); }));
    }

private:
    DemoScreen m_screen;
    // Peers created with this address string for this suite.
    GatewayOtaPeers m_peers{u"127.0.145"_s};
    std::shared_ptr<StateScope> m_scope;
    std::shared_ptr<GatewayOtaNotifier> m_notifier;
    std::unique_ptr<ConnectivityStatusIcons> m_icons;
};

VELTARO_TEST_MAIN(TestConnectivityGatewayCheckUpdatesWidget)
#include "test_connectivity_gateway_check_updates_widget.moc"
