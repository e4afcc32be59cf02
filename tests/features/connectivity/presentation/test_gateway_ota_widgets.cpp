// The update dialog of the Box's software and the alert of the status row: what each shows for
// every update state, and an installation run from the dialog against the practice simulator's
// cloud and gateway.

#include "features/connectivity/presentation/dialogs/gateway_ota_dialog_content.h"
#include "features/connectivity/presentation/dialogs/gateway_ota_dialog_widget.h"
#include "features/connectivity/presentation/gateway_ota_alert_widget.h"
#include "features/gateway/application/providers/gateway_ota_notifier.h"
#include "support/await_task.h"
#include "support/demo_screen.h"
#include "support/gateway_ota_peers.h"
#include "support/isolated_user_folders.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// Both declarations let these types be used as QTest data columns and fetched with QFETCH.
Q_DECLARE_METATYPE(GatewayOtaState)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

using Status = GatewayOtaStatus;

// The text of a label of the content, none when the content has no such label.
std::optional<QString> textOf(const QWidget *content, const QString &objectName)
{
    // findChild searches all descendants, not just direct children. A missing label gives
    // std::nullopt, so rows can tell an absent label from an empty one.
    const auto *label = content->findChild<QLabel *>(objectName);
    return label ? std::optional(label->text()) : std::nullopt;
}

} // namespace

class TestGatewayOtaWidgets : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every state shows: intro, current version label and value, new version, notes, status line,
    // close button (its text, "busy" when disabled) and whether "Installer" is offered.
    void theDialogShowsTheState_data()
    {
        QTest::addColumn<GatewayOtaState>("state");
        QTest::addColumn<std::optional<QString>>("heartbeatVersion");
        QTest::addColumn<QStringList>("versions");
        QTest::addColumn<std::optional<QString>>("notes");
        QTest::addColumn<std::optional<QString>>("statusLine");
        QTest::addColumn<QString>("close");
        QTest::addColumn<bool>("install");
        // none marks a label the content must not have, or a heartbeat without a version.
        const std::optional<QString> none;
        const std::optional<QString> box = u"116"_s;
        // Notes padded with spaces and a newline. The rows expect them shown trimmed as
        // "Corrections".
        const GatewayOtaState::Texts offer{.latestVersionAvailable = u"117"_s,
                                           .releaseNotes = u"  Corrections \n"_s};
        // With no heartbeat, the current version reads "Inconnue". With no offer, the new version
        // shows "—".
        QTest::newRow("unknown, no heartbeat")
            << GatewayOtaState() << none << QStringList{u"Version actuelle"_s, u"Inconnue"_s, u"—"_s} << none
            << none << u"Fermer"_s << false;
        QTest::newRow("checking") << GatewayOtaState(Status::checking) << box
                                  << QStringList{u"Version actuelle"_s, u"116"_s, u"—"_s} << none << none
                                  << u"Fermer"_s << false;
        // Up to date still shows a new-version line, holding the same 116.
        QTest::newRow("up to date") << GatewayOtaState(Status::upToDate, {.latestVersionAvailable = u"116"_s})
                                    << box << QStringList{u"Version actuelle"_s, u"116"_s, u"116"_s} << none
                                    << none << u"Fermer"_s << false;
        QTest::newRow("update available") << GatewayOtaState(Status::updateAvailable, offer) << box
                                          << QStringList{u"Version actuelle"_s, u"116"_s, u"117"_s}
                                          << std::optional(u"Corrections"_s) << none << u"Fermer"_s << true;
        // These notes are not shown at all: the row expects no notes heading and no notes label.
        // The status line asks to install, and "Installer" is offered.
        QTest::newRow("too old, generic notes")
            << GatewayOtaState(Status::blockedTooOld, {.latestVersionAvailable = u"301"_s,
                                                       .minGatewayVersion = u"201"_s,
                                                       .releaseNotes = u"  MISE À JOUR OTA "_s})
            << std::optional(u"110"_s) << QStringList{u"Version actuelle"_s, u"110"_s, u"301"_s} << none
            << std::optional(u"Cette Box est trop ancienne. Installez la mise à jour pour continuer."_s)
            << u"Fermer"_s << true;
        // While downloading or installing, the close button keeps its text "Fermer" but is
        // disabled. That is what the "busy" value of the close column stands for.
        QTest::newRow("downloading") << GatewayOtaState(Status::downloading, offer) << box
                                     << QStringList{u"Version actuelle"_s, u"116"_s, u"117"_s}
                                     << std::optional(u"Corrections"_s)
                                     << std::optional(u"Téléchargement en cours…"_s) << u"busy"_s << false;
        QTest::newRow("installing") << GatewayOtaState(Status::installing, offer) << box
                                    << QStringList{u"Version actuelle"_s, u"116"_s, u"117"_s}
                                    << std::optional(u"Corrections"_s)
                                    << std::optional(u"Installation et redémarrage de la Box…"_s) << u"busy"_s
                                    << false;
        // On success the label becomes "Version installée" and no new-version line appears. The
        // notes "Mise à jour OTA" are not shown, and the close button reads "OK".
        QTest::newRow("success") << GatewayOtaState(Status::success, {.releaseNotes = u"Mise à jour OTA"_s})
                                 << box << QStringList{u"Version installée"_s, u"116"_s} << none
                                 << std::optional(u"Mise à jour terminée."_s) << u"OK"_s << false;
        // With an offer, success shows 117 as the installed version even though the heartbeat
        // still says 116.
        QTest::newRow("success with the new version")
            << GatewayOtaState(Status::success, offer) << box << QStringList{u"Version installée"_s, u"117"_s}
            << std::optional(u"Corrections"_s) << std::optional(u"Mise à jour terminée."_s) << u"OK"_s
            << false;
        QTest::newRow("error") << GatewayOtaState(Status::error, {.errorMessage = u"La Box a refusé."_s})
                               << box << QStringList{u"Version actuelle"_s, u"116"_s, u"—"_s} << none
                               << std::optional(u"La Box a refusé."_s) << u"Fermer"_s << true;
        // An error without a message falls back to a generic status line and still offers
        // "Installer".
        QTest::newRow("error without message")
            << GatewayOtaState(Status::error) << box << QStringList{u"Version actuelle"_s, u"116"_s, u"—"_s}
            << none << std::optional(u"Une erreur est survenue."_s) << u"Fermer"_s << true;
    }
    void theDialogShowsTheState()
    {
        QFETCH(GatewayOtaState, state);
        QFETCH(std::optional<QString>, heartbeatVersion);
        QFETCH(QStringList, versions);
        QFETCH(std::optional<QString>, notes);
        QFETCH(std::optional<QString>, statusLine);
        QFETCH(QString, close);
        QFETCH(bool, install);
        // The content is built straight from a state and a heartbeat version, with no dialog or
        // notifier.
        const GatewayOtaDialogContent content(state, heartbeatVersion);
        // The intro line is present in every state except success.
        const bool succeeded = state.status() == Status::success;
        QCOMPARE(textOf(&content, u"otaIntro"_s),
                 succeeded ? std::nullopt
                           : std::optional(u"Une nouvelle version du logiciel de la Box est disponible."_s));
        // Both current-version labels are dereferenced without a check, so every state must have
        // them.
        QStringList shown{*textOf(&content, u"otaCurrentVersionLabel"_s),
                          *textOf(&content, u"otaCurrentVersion"_s)};
        // The new-version line is optional. When present, it must come with its "Nouvelle version"
        // label.
        if (const std::optional<QString> newVersion = textOf(&content, u"otaNewVersion"_s)) {
            QCOMPARE(textOf(&content, u"otaNewVersionLabel"_s), u"Nouvelle version"_s);
            shown.append(*newVersion);
        }
        QCOMPARE(shown, versions);
        // The notes heading appears exactly when the notes do.
        QCOMPARE(textOf(&content, u"otaNotesHeading"_s), notes ? std::optional(u"Notes"_s) : std::nullopt);
        QCOMPARE(textOf(&content, u"otaNotes"_s), notes);
        QCOMPARE(textOf(&content, u"otaStatusText"_s), statusLine);

        const bool busy = close == u"busy"_s;
        QCOMPARE(content.closeButton()->text(), busy ? u"Fermer"_s : close);
        // The close button's accessible name always matches its visible text.
        QCOMPARE(content.closeButton()->accessibleName(), content.closeButton()->text());
        QCOMPARE(content.closeButton()->isEnabled(), !busy);
        // installButton returns null when installing is not offered.
        QCOMPARE(content.installButton() != nullptr, install);
        if (install)
            QCOMPARE(content.installButton()->accessibleName(), u"Installer"_s);
    }

    void theAlertFollowsTheState_data()
    {
        QTest::addColumn<GatewayOtaState>("state");
        QTest::addColumn<QString>("text");
        // Only updateAvailable and blockedTooOld show the alert, each with its own text.
        QTest::newRow("update available")
            << GatewayOtaState(Status::updateAvailable) << u"Mise à jour Box disponible"_s;
        QTest::newRow("too old") << GatewayOtaState(Status::blockedTooOld)
                                 << u"Box obsolète — transfert bloqué"_s;
        // Every other status hides the alert. The status name is used as the row name.
        for (const Status hidden : {Status::unknown, Status::checking, Status::upToDate, Status::downloading,
                                    Status::installing, Status::success, Status::error})
            QTest::newRow(qPrintable(gatewayOtaStatusName(hidden))) << GatewayOtaState(hidden) << QString();
    }
    void theAlertFollowsTheState()
    {
        QFETCH(GatewayOtaState, state);
        QFETCH(QString, text);
        // The alert sits in a shown parent, so isVisible reflects only the alert's own state.
        QWidget row;
        auto *alert = new GatewayOtaAlertWidget(&row);
        row.show();
        // Showing blockedTooOld first makes the alert visible. The states that hide it must
        // actively hide it rather than merely start hidden.
        alert->showState(GatewayOtaState(Status::blockedTooOld));
        alert->showState(state);
        QCOMPARE(alert->isVisible(), !text.isEmpty());
        if (text.isEmpty())
            return;
        QCOMPARE(alert->button()->text(), text);
        QCOMPARE(alert->button()->accessibleName(), text);
        // One click on the alert's button must emit openRequested once.
        QSignalSpy opened(alert, &GatewayOtaAlertWidget::openRequested);
        QTest::mouseClick(alert->button(), Qt::LeftButton);
        QCOMPARE(opened.size(), 1);
    }

    void anInstallationRunsFromTheDialog()
    {
        // Peers of their own for this test, created with their own address string.
        GatewayOtaPeers peers(u"127.0.144"_s);
        QVERIFY2(peers.start(), qPrintable(peers.errorText()));
        QVERIFY(peers.publishReleases({GatewayOtaPeers::release(u"117"_s, u"110"_s, u"Corrections"_s)}));
        peers.setHeartbeatVersion(u"116"_s);
        const auto notifier = std::make_shared<GatewayOtaNotifier>(
            peers.service(GatewayOtaPeers::quickTimings()), peers.heartbeat);
        // The check runs before the dialog opens, so the dialog starts on updateAvailable and
        // offers "Installer".
        QVERIFY(awaitTask(notifier->checkForUpdates()).succeeded());
        QCOMPARE(notifier->state().status(), Status::updateAvailable);
        // The gateway restarts on its new software once it has the script.
        bool closeWasDisabled = false;
        // singleShot(0) defers the version change to the event loop, so it runs after the notifier
        // has finished signalling the installing state.
        connect(notifier.get(), &StateHolder::changed, this, [&] {
            if (notifier->state().status() == Status::installing)
                QTimer::singleShot(0, this, [&] { peers.setGatewayVersion(u"117"_s); });
        });

        QWidget host;
        host.show();
        // The dialog is opened as a child of host, so findChild on host finds it and later sees it
        // gone.
        GatewayOtaDialogWidget::show(&host, {.notifier = notifier, .heartbeat = peers.heartbeat});
        auto *dialog = host.findChild<GatewayOtaDialogWidget *>();
        QVERIFY(dialog && dialog->isVisible());
        // The dialog keeps its declared fixed width.
        QCOMPARE(dialog->width(), GatewayOtaDialogWidget::fixedWidth);
        QCOMPARE(dialog->accessibleName(), u"Mise à jour de la Box"_s);
        // Connected only once the dialog exists, since the handler reads the dialog's close
        // button.
        connect(notifier.get(), &StateHolder::changed, this, [&] {
            const Status status = notifier->state().status();
            if (status == Status::downloading || status == Status::installing)
                closeWasDisabled = closeWasDisabled || !dialog->content()->closeButton()->isEnabled();
        });
        QTest::mouseClick(dialog->content()->installButton(), Qt::LeftButton);
        // Success is reached only after the gateway reports 117, which the earlier handler
        // triggers when installing starts.
        QVERIFY(DemoScreen::waitFor([&] { return notifier->state().status() == Status::success; }));
        QVERIFY(closeWasDisabled);
        QCOMPARE(textOf(dialog->content(), u"otaStatusText"_s), u"Mise à jour terminée."_s);
        // After the gateway switched, the current-version line reads 117, matching the success row
        // "success with the new version".
        QCOMPARE(textOf(dialog->content(), u"otaCurrentVersion"_s), u"117"_s);
        DemoScreen::screenshot(dialog, u"gateway_ota_dialog_success"_s);

        // The close button, reading "OK" at this point, closes the dialog. The wait confirms it is
        // deleted from host.
        QTest::mouseClick(dialog->content()->closeButton(), Qt::LeftButton);
        QVERIFY(DemoScreen::waitFor([&] { return !host.findChild<GatewayOtaDialogWidget *>(); }));
    }
};

VELTARO_TEST_MAIN(TestGatewayOtaWidgets)
#include "test_gateway_ota_widgets.moc"
