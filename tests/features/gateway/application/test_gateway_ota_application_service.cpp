// Checking and installing the gateway's software against the practice simulator's cloud and
// gateway, with the restart watched over a few hundred milliseconds instead of 45 seconds.

#include "core/cloud/firestore_exception.h"
#include "core/http/http_failure.h"
#include "features/gateway/application/gateway_ota_application_service.h"
#include "features/gateway/application/gateway_ota_error_messages.h"
#include "support/await_task.h"
#include "support/gateway_ota_peers.h"
#include "support/isolated_user_folders.h"

#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;
using Messages = GatewayOtaErrorMessages;

// Lets the data columns hold exceptions and statuses, so that QFETCH can read them.
Q_DECLARE_METATYPE(std::shared_ptr<std::exception>)
Q_DECLARE_METATYPE(GatewayOtaStatus)

namespace {

// The request carried by every synthetic HTTP failure in the message table: a POST to the
// gateway's update route.
HttpRequest updateRequest()
{
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = QUrl(u"http://127.0.0.1:5001/gateway/update"_s);
    return request;
}

// A bad response with only its status set; for example, answered(403) must read as
// Messages::refused.
std::shared_ptr<std::exception> answered(int status)
{
    return std::make_shared<HttpBadResponse>(updateRequest(), HttpResponse{.statusCode = status});
}

// The restart the gateway plays once it has the script.
const QString comesBack = u"comes back with the new version"_s;
// Leaves the gateway running its old version, which the service must read as a presumed rollback.
const QString staysOld = u"stays on its old version"_s;
// Gives the gateway the version "11a" before the install, which the restart watch never accepts;
// the row expects the restart timeout.
const QString reportsLetters = u"reports a version with letters"_s;

} // namespace

// m_peers runs the simulator's cloud and gateway once for the class; init resets the gateway and
// clears both recorded logs before each test and each row.
class TestGatewayOtaApplicationService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_peers.start(), qPrintable(m_peers.errorText())); }
    void init()
    {
        QVERIFY(m_peers.sim().control(u"/sim/gateway/reset"_s, {}));
        m_peers.cloudLog->entries.clear();
        m_peers.gatewayLog->entries.clear();
    }

    // 500 and 503 both read as gatewayFailed, every time-out and a refused connection read as
    // unreachable, while 404, cancellation, a cloud database refusal and unknown exceptions fall
    // back to failed.
    void failuresAreToldInTheUsersWords_data()
    {
        QTest::addColumn<std::shared_ptr<std::exception>>("error");
        QTest::addColumn<QString>("message");
        QTest::newRow("token missing") << std::shared_ptr<std::exception>(std::make_shared<AppException>(
                                              u"GATEWAY_UPDATE_TOKEN is not set"_s))
                                       << Messages::missingToken;
        QTest::newRow("anything else")
            << std::shared_ptr<std::exception>(std::make_shared<std::runtime_error>("x")) << Messages::failed;
        QTest::newRow("cloud database refused")
            << std::shared_ptr<std::exception>(
                   std::make_shared<FirestoreException>(u"PERMISSION_DENIED"_s, 403, u"denied"_s))
            << Messages::failed;
        QTest::newRow("403") << answered(403) << Messages::refused;
        QTest::newRow("400") << answered(400) << Messages::invalidScript;
        QTest::newRow("500") << answered(500) << Messages::gatewayFailed;
        QTest::newRow("503") << answered(503) << Messages::gatewayFailed;
        QTest::newRow("404") << answered(404) << Messages::failed;
        QTest::newRow("connection time-out")
            << std::shared_ptr<std::exception>(
                   std::make_shared<HttpConnectionTimeout>(updateRequest(), u"t"_s))
            << Messages::unreachable;
        QTest::newRow("send time-out")
            << std::shared_ptr<std::exception>(std::make_shared<HttpSendTimeout>(updateRequest(), u"t"_s))
            << Messages::unreachable;
        QTest::newRow("receive time-out")
            << std::shared_ptr<std::exception>(std::make_shared<HttpReceiveTimeout>(updateRequest(), u"t"_s))
            << Messages::unreachable;
        QTest::newRow("connection refused")
            << std::shared_ptr<std::exception>(std::make_shared<HttpConnectionError>(updateRequest(), u"r"_s))
            << Messages::unreachable;
        QTest::newRow("cancelled") << std::shared_ptr<std::exception>(
                                          std::make_shared<HttpCancelled>(updateRequest(), u"c"_s))
                                   << Messages::failed;
    }
    void failuresAreToldInTheUsersWords()
    {
        QFETCH(std::shared_ptr<std::exception>, error);
        QFETCH(QString, message);
        QCOMPARE(Messages::friendlyMessage(*error), message);
    }

    void aCheckReadsTheLatestRelease()
    {
        // quickTimings shortens the restart watch, so a row ends within a few hundred
        // milliseconds.
        const auto service = m_peers.service(GatewayOtaPeers::quickTimings());
        QVERIFY(m_peers.publishReleases({GatewayOtaPeers::release(u"301"_s, u"201"_s, u"Corrections"_s)}));
        // Without an installed version the check gives the default state; with 110 installed and a
        // release that needs at least 201, it is blockedTooOld with the latest version and its
        // notes.
        QCOMPARE(*awaitTask(service->checkUpdate(std::nullopt)).value, GatewayOtaState());
        QCOMPARE(*awaitTask(service->checkUpdate(u"110"_s)).value,
                 GatewayOtaState(GatewayOtaStatus::blockedTooOld, {.latestVersionAvailable = u"301"_s,
                                                                   .minGatewayVersion = u"201"_s,
                                                                   .releaseNotes = u"Corrections"_s}));

        // The cloud failing is an error without texts, and lifts nothing by itself.
        QVERIFY(m_peers.failCloud(u"/v1/projects"_s, 500));
        // A cloud failure gives only the error status and the failed message, without version or
        // notes.
        QCOMPARE(*awaitTask(service->checkUpdate(u"110"_s)).value,
                 GatewayOtaState(GatewayOtaStatus::error, {.errorMessage = Messages::failed}));

        // After the empty list is published, the same check reports upToDate.
        QVERIFY(m_peers.publishReleases({}));
        QCOMPARE(*awaitTask(service->checkUpdate(u"110"_s)).value,
                 GatewayOtaState(GatewayOtaStatus::upToDate));
    }

    void installation_data()
    {
        QTest::addColumn<std::optional<QString>>("token");
        QTest::addColumn<QString>("restart");
        QTest::addColumn<bool>("published");
        QTest::addColumn<GatewayOtaStatus>("status");
        QTest::addColumn<std::optional<QString>>("message");
        QTest::addColumn<int>("scriptsSent");
        // The token the simulated gateway accepts; the rows below pass it, a wrong one, or none.
        const std::optional<QString> token = GatewayOtaPeers::token;
        const std::optional<QString> none;
        QTest::newRow("success") << token << comesBack << true << GatewayOtaStatus::success << none << 1;
        QTest::newRow("presumed rollback") << token << staysOld << true << GatewayOtaStatus::error
                                           << std::optional(Messages::presumedRollback) << 1;
        QTest::newRow("timeout") << token << reportsLetters << true << GatewayOtaStatus::error
                                 << std::optional(Messages::restartTimeout) << 1;
        // A wrong token or a missing one ends the install before any script is sent, so
        // scriptsSent is 0; the same holds when no release is published.
        QTest::newRow("refused token")
            << std::optional(u"Tk-wrong-0123456789abcdefghi"_s) << comesBack << true
            << GatewayOtaStatus::error << std::optional(Messages::refused) << 0;
        QTest::newRow("no token") << none << comesBack << true << GatewayOtaStatus::error
                                  << std::optional(Messages::missingToken) << 0;
        QTest::newRow("no release") << token << comesBack << false << GatewayOtaStatus::error
                                    << std::optional(Messages::noRelease) << 0;
    }
    void installation()
    {
        QFETCH(std::optional<QString>, token);
        QFETCH(QString, restart);
        QFETCH(bool, published);
        QFETCH(GatewayOtaStatus, status);
        QFETCH(std::optional<QString>, message);
        QFETCH(int, scriptsSent);
        // The script echoes "logiciel 117", which the log check at the end must never find.
        const QString script = u"#!/bin/sh\necho 'logiciel 117'\n"_s;
        QVERIFY(m_peers.publishReleases(
            published ? QJsonArray{GatewayOtaPeers::release(u"117"_s, u"110"_s, u"Corrections"_s,
                                                            u"2025-01-10T08:00:00Z"_s, script)}
                      : QJsonArray()));
        if (restart == reportsLetters)
            QVERIFY(m_peers.setGatewayVersion(u"11a"_s));
        // The gateway's count of received scripts keeps growing across rows, so only the
        // difference is compared.
        const int before = m_peers.scriptsReceived();
        int sentCalls = 0;
        // The gateway goes down as it takes the script and comes back a little later.
        const auto onInstallSent = [&] {
            ++sentCalls;
            if (restart != comesBack)
                return;
            m_peers.setGatewayPower(false);
            // Bound to this test object, so the timer is dropped if the object goes away before it
            // fires.
            QTimer::singleShot(400, this, [this] {
                m_peers.setGatewayVersion(u"117"_s);
                m_peers.setGatewayPower(true);
            });
        };
        const auto outcome =
            awaitTask(m_peers.service(GatewayOtaPeers::quickTimings(), token)->installUpdate(onInstallSent));
        // The task succeeds in every row; error outcomes come back as a status and a message
        // inside the state.
        QVERIFY(outcome.succeeded());
        const GatewayOtaState &state = *outcome.value;
        QCOMPARE(state.status(), status);
        QCOMPARE(state.errorMessage(), message);
        // The latest version and the notes are filled in whenever a release was published, even
        // when the install ends in an error.
        QCOMPARE(state.latestVersionAvailable(), published ? std::optional(u"117"_s) : std::nullopt);
        QCOMPARE(state.releaseNotes(), published ? std::optional(u"Corrections"_s) : std::nullopt);
        QCOMPARE(m_peers.scriptsReceived() - before, scriptsSent);
        QCOMPARE(sentCalls, scriptsSent);

        // Neither the token nor the script appears in any log line.
        for (const auto *log : {m_peers.gatewayLog.get(), m_peers.cloudLog.get()}) {
            for (const RecordingLogRepository::Entry &entry : log->entries) {
                for (const QString &text : {entry.message, entry.error}) {
                    QVERIFY2(!text.contains(u"Tk-"_s), qPrintable(text));
                    QVERIFY2(!text.contains(u"logiciel 117"_s), qPrintable(text));
                }
            }
        }
    }

private:
    // Passed to GatewayOtaPeers as the network for its simulator peers.
    GatewayOtaPeers m_peers{u"127.0.142"_s};
};

VELTARO_TEST_MAIN(TestGatewayOtaApplicationService)
#include "test_gateway_ota_application_service.moc"
