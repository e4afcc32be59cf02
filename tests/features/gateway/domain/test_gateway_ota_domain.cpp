// The rules of the gateway's software update that need no peer: how versions compare, what a
// check decides, how a restart is read, and the records' text forms.

#include "features/gateway/domain/entities/gateway_ota_release_entity.h"
#include "features/gateway/domain/entities/gateway_ota_state.h"
#include "features/gateway/domain/gateway_ota_status_decision.h"
#include "features/gateway/domain/gateway_ota_version.h"
#include "features/gateway/domain/gateway_restart_observer.h"

#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

// Registered so that these types can be table columns and be read by QFETCH.
Q_DECLARE_METATYPE(std::optional<GatewayOtaReleaseEntity>)
Q_DECLARE_METATYPE(GatewayOtaState)
Q_DECLARE_METATYPE(GatewayRestartObserver::Verdict)

// Failed comparisons show the states.
char *toString(const GatewayOtaState &state)
{
    // QTest uses this overload to print both states when a comparison fails. It takes ownership of
    // the qstrdup copy.
    return qstrdup(qPrintable(state.toString()));
}

namespace {

using Texts = GatewayOtaState::Texts;
using Verdict = GatewayRestartObserver::Verdict;

// A version of none, and a request that failed, in the restart sequences.
const QString noVersion = u"<none>"_s;
// These marker strings cannot clash with the versions in the rows. The test loop turns them into
// an absent version or a call to observeFailure.
const QString failedRequest = u"<failed>"_s;

// The script path is built from the version, and the publish time is a fixed UTC instant. The
// notes default to a text, so they can be checked as passed on or dropped.
GatewayOtaReleaseEntity release(const QString &latest, const std::optional<QString> &minimum,
                                const std::optional<QString> &notes = u"Nouveaux appareils photo"_s)
{
    return GatewayOtaReleaseEntity(latest, u"gateway/ota/%1/update.sh"_s.arg(latest),
                                   QDateTime(QDate(2025, 1, 10), QTime(8, 0), Qt::UTC), notes, minimum);
}

} // namespace

class TestGatewayOtaDomain : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void versionsCompareAsTexts_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("than");
        QTest::addColumn<bool>("older");
        // Versions compare character by character as texts, not as numbers.
        QTest::newRow("115 before 116") << u"115"_s << u"116"_s << true;
        // '9' sorts after '1', so 9 is not older than 10.
        QTest::newRow("9 after 10") << u"9"_s << u"10"_s << false;
        QTest::newRow("equal") << u"116"_s << u"116"_s << false;
        // A text that is a prefix of another counts as older: 11 is older than 110.
        QTest::newRow("a prefix is older") << u"11"_s << u"110"_s << true;
        // Extra characters make a version newer than its prefix, so 116a is not older than 116.
        QTest::newRow("letters after digits") << u"116a"_s << u"116"_s << false;
    }
    void versionsCompareAsTexts()
    {
        QFETCH(QString, version);
        QFETCH(QString, than);
        QFETCH(bool, older);
        QCOMPARE(GatewayOtaVersion::isOlder(version, than), older);
    }

    void devIsRemovedEverywhere()
    {
        // Only an exact "-dev" ending marks a development build, so "116-dev1" does not.
        QVERIFY(GatewayOtaVersion::isDevelopment(u"116-dev"_s));
        QVERIFY(!GatewayOtaVersion::isDevelopment(u"116-dev1"_s));
        // Every "-dev" is removed, not just the last: "1-dev16-dev" gives "116".
        QCOMPARE(GatewayOtaVersion::withoutDev(u"1-dev16-dev"_s), u"116"_s);
        // Leading zeros are allowed, while an empty text or a dot fails.
        QVERIFY(GatewayOtaVersion::isDecimalDigits(u"0110"_s));
        QVERIFY(!GatewayOtaVersion::isDecimalDigits(QString()));
        QVERIFY(!GatewayOtaVersion::isDecimalDigits(u"11.0"_s));
    }

    void statusDecision_data()
    {
        QTest::addColumn<QString>("gatewayVersion");
        QTest::addColumn<std::optional<GatewayOtaReleaseEntity>>("latest");
        QTest::addColumn<GatewayOtaState>("expected");
        const QString notes = u"Nouveaux appareils photo"_s;
        const auto row =
            [](const char *name, const QString &version, const std::optional<GatewayOtaReleaseEntity> &latest,
               const GatewayOtaState &state) { QTest::newRow(name) << version << latest << state; };
        // With no release at all the gateway counts as up to date and no texts are set.
        row("no release at all", u"110"_s, std::nullopt, GatewayOtaState(GatewayOtaStatus::upToDate));
        // 110 is older than the minimum 201, so the update is blocked. The state still carries the
        // latest version, the minimum and the notes.
        row("110 with release 301 and minimum 201", u"110"_s, release(u"301"_s, u"201"_s),
            GatewayOtaState(
                GatewayOtaStatus::blockedTooOld,
                {.latestVersionAvailable = u"301"_s, .minGatewayVersion = u"201"_s, .releaseNotes = notes}));
        // An absent or empty minimum never blocks. An empty minimum is still kept in the state as
        // an empty text.
        row("minimum absent", u"110"_s, release(u"301"_s, std::nullopt),
            GatewayOtaState(GatewayOtaStatus::updateAvailable,
                            {.latestVersionAvailable = u"301"_s, .releaseNotes = notes}));
        row("minimum empty", u"110"_s, release(u"301"_s, QString()),
            GatewayOtaState(
                GatewayOtaStatus::updateAvailable,
                {.latestVersionAvailable = u"301"_s, .minGatewayVersion = QString(), .releaseNotes = notes}));
        // A development build is up to date even below the minimum. The notes are dropped, but
        // both versions are kept.
        row("development build below the minimum", u"110-dev"_s, release(u"301"_s, u"201"_s),
            GatewayOtaState(GatewayOtaStatus::upToDate,
                            {.latestVersionAvailable = u"301"_s, .minGatewayVersion = u"201"_s}));
        // 201 is not older than the minimum 201, so the update is offered rather than blocked.
        row("at the minimum", u"201"_s, release(u"301"_s, u"201"_s),
            GatewayOtaState(
                GatewayOtaStatus::updateAvailable,
                {.latestVersionAvailable = u"301"_s, .minGatewayVersion = u"201"_s, .releaseNotes = notes}));
        // The release notes are set only when an update is available or blocked. Up-to-date states
        // in these rows never carry them.
        row("same version", u"116"_s, release(u"116"_s, u"110"_s),
            GatewayOtaState(GatewayOtaStatus::upToDate,
                            {.latestVersionAvailable = u"116"_s, .minGatewayVersion = u"110"_s}));
        // A release whose version is itself a development build is never offered.
        row("release named -dev", u"116"_s, release(u"116-dev"_s, std::nullopt),
            GatewayOtaState(GatewayOtaStatus::upToDate, {.latestVersionAvailable = u"116-dev"_s}));
        // Compared as texts, 9 is not older than 10, so nothing is offered.
        row("9 is newer than 10", u"9"_s, release(u"10"_s, std::nullopt),
            GatewayOtaState(GatewayOtaStatus::upToDate, {.latestVersionAvailable = u"10"_s}));
        // A release without notes gives an available update whose state has no notes either.
        row("an older gateway", u"115"_s, release(u"116"_s, std::nullopt, std::nullopt),
            GatewayOtaState(GatewayOtaStatus::updateAvailable, {.latestVersionAvailable = u"116"_s}));
    }
    void statusDecision()
    {
        QFETCH(QString, gatewayVersion);
        QFETCH(std::optional<GatewayOtaReleaseEntity>, latest);
        QFETCH(GatewayOtaState, expected);
        QCOMPARE(GatewayOtaStatusDecision::decide(gatewayVersion, latest), expected);
    }

    // Each observation is a reported version, noVersion or failedRequest; one verdict per
    // observation, none for a failed request.
    void restartIsReadFromTheReportedVersions_data()
    {
        QTest::addColumn<QStringList>("observations");
        QTest::addColumn<QList<Verdict>>("verdicts");
        // The observer waits for "117-dev". A reported 117 counts as arrived, so the -dev suffix
        // of the target is ignored.
        QTest::newRow("target reached")
            << QStringList{u"110"_s, u"117"_s} << QList{Verdict::waiting, Verdict::arrived};
        // Surrounding blanks and the -dev suffix of the report are ignored as well.
        QTest::newRow("development build of the target")
            << QStringList{u" 117-dev "_s} << QList{Verdict::arrived};
        // The same older version reported twice in a row means the update rolled back.
        QTest::newRow("same older version twice")
            << QStringList{u"110"_s, u"110"_s} << QList{Verdict::waiting, Verdict::rolledBack};
        // A different older version restarts the count, so 111 must itself repeat before a
        // rollback is read.
        QTest::newRow("another older version starts again")
            << QStringList{u"110"_s, u"111"_s, u"111"_s}
            << QList{Verdict::waiting, Verdict::waiting, Verdict::rolledBack};
        // A failed request gives no verdict and breaks the repeat, so the second 110 still reads
        // as waiting.
        QTest::newRow("a failed request in between")
            << QStringList{u"110"_s, failedRequest, u"110"_s} << QList{Verdict::waiting, Verdict::waiting};
        // A version that is not all decimal digits never yields a rollback, however often it
        // repeats.
        QTest::newRow("a version with letters")
            << QStringList{u"11a"_s, u"11a"_s, u"11a"_s}
            << QList{Verdict::waiting, Verdict::waiting, Verdict::waiting};
        QTest::newRow("no version") << QStringList{noVersion, noVersion}
                                    << QList{Verdict::waiting, Verdict::waiting};
        // A version newer than the target neither arrives nor rolls back; it keeps waiting.
        QTest::newRow("a newer version")
            << QStringList{u"120"_s, u"120"_s} << QList{Verdict::waiting, Verdict::waiting};
    }
    void restartIsReadFromTheReportedVersions()
    {
        QFETCH(QStringList, observations);
        QFETCH(QList<Verdict>, verdicts);
        GatewayRestartObserver observer(u"117-dev"_s);
        QList<Verdict> seen;
        for (const QString &observation : observations) {
            // Failures add nothing to seen, so the verdict list holds one entry per reported or
            // absent version.
            if (observation == failedRequest)
                observer.observeFailure();
            else
                seen.append(
                    observer.observe(observation == noVersion ? std::nullopt : std::optional(observation)));
        }
        QCOMPARE(seen, verdicts);
    }

    void recordsHaveTextForms()
    {
        // Texts not named in the initializer stay absent and print as null.
        const GatewayOtaState state(GatewayOtaStatus::error,
                                    {.latestVersionAvailable = u"301"_s, .errorMessage = u"Non"_s});
        QCOMPARE(state.toString(),
                 u"GatewayOtaState(status: error, latestVersionAvailable: 301, minGatewayVersion: null, "
                 "releaseNotes: null, errorMessage: Non)"_s);
        // A default state has unknown status and no texts.
        QCOMPARE(GatewayOtaState(), GatewayOtaState(GatewayOtaStatus::unknown));
        // withStatus changes only the status and keeps every text.
        QCOMPARE(state.withStatus(GatewayOtaStatus::checking).texts(), state.texts());
        QCOMPARE(state.withStatus(GatewayOtaStatus::checking).status(), GatewayOtaStatus::checking);

        const GatewayOtaReleaseEntity latest = release(u"301"_s, std::nullopt, std::nullopt);
        // The publish time is written as UTC ISO text with milliseconds, and absent notes and
        // minimum become JSON null.
        QCOMPARE(latest.toJson(), (QJsonObject{{u"latestVersion"_s, u"301"_s},
                                               {u"scriptStoragePath"_s, u"gateway/ota/301/update.sh"_s},
                                               {u"publishedAt"_s, u"2025-01-10T08:00:00.000Z"_s},
                                               {u"releaseNotes"_s, QJsonValue::Null},
                                               {u"minGatewayVersion"_s, QJsonValue::Null}}));
        QCOMPARE(latest.toString(),
                 u"GatewayOtaReleaseEntity(latestVersion: 301, scriptStoragePath: gateway/ota/301/update.sh, "
                 "publishedAt: 2025-01-10T08:00:00.000Z, releaseNotes: null, minGatewayVersion: null)"_s);
    }
};

// This file's classes need no application object, so the plain QTest main runs it without one.
QTEST_APPLESS_MAIN(TestGatewayOtaDomain)
#include "test_gateway_ota_domain.moc"
