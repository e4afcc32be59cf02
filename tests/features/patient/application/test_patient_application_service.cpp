/*
 * Integration tests for the patient application service against a simulated practice server run as
 * a separate process. initTestCase starts the simulator, fills the service locator through
 * fillPracticeRegistry and keeps the locator's StateScope. init resets the simulator before each
 * test so the seeded data returns. Tests post to the simulator's /sim/delay and /sim/fail
 * endpoints to hold back or fail the next matching requests. They then check that the patient list
 * notifier changes only after the server confirms, stays untouched on failure, keeps the outcome
 * of the most recently started load, and is recreated after a session reset. The notifier outlives
 * single tests, so most tests start from loadedList.
 */
#include "core/di/service_locator.h"
#include "core/state/state_scope.h"
#include "features/api_server/domain/api_server_exception.h"
#include "features/auth/presentation/session_state_registry.h"
#include "features/patient/application/patient_application_service.h"
#include "features/patient/application/patient_current_controller.h"
#include "features/patient/application/patient_local_update_service.h"
#include "features/patient/application/providers/patient_list_notifier_provider.h"
#include "features/patient/domain/utils/patient_utility.h"
#include "support/await_task.h"
#include "support/isolated_user_folders.h"
#include "support/practice_registry.h"

#include <QDeadlineTimer>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {
// The user id the seeded sample data belongs to; every service call passes it.
const QString userId = PracticeSimProcess::sampleUserId;

// valueOr({}) yields an empty list while loading or in error, so the helpers below never read a
// missing value.
QList<PatientEntity> listed(StateScope &scope)
{
    return scope.read(patientListNotifierProvider())->state().valueOr({});
}

// Linear search by id over the currently listed patients; nullopt when no entry matches.
std::optional<PatientEntity> findById(StateScope &scope, const QString &id)
{
    for (const PatientEntity &patient : listed(scope)) {
        if (patient.id() == id)
            return patient;
    }
    return std::nullopt;
}

// Compares each adjacent pair with the same comparator the app sorts with; lists of zero or one
// entry count as ordered.
bool isAlphabetical(const QList<PatientEntity> &patients)
{
    for (qsizetype i = 1; i < patients.size(); ++i) {
        if (PatientUtility::compareAlphabetically(patients[i - 1], patients[i]) > 0)
            return false;
    }
    return true;
}
} // namespace

class TestPatientApplicationService : public QObject
{
    Q_OBJECT
private:
    // One simulator process serves the whole test case; init only resets its data.
    std::unique_ptr<PracticeSimProcess> m_sim;
    // Handed to fillPracticeRegistry, so the services' log entries land here for assertions such
    // as the last error message.
    std::shared_ptr<RecordingLogRepository> m_log = std::make_shared<RecordingLogRepository>();
    // Points into the locator's StateScope; it is valid only until cleanupTestCase resets the
    // locator.
    StateScope *m_scope = nullptr;

    // Reading the provider returns the scope's current notifier; this polls every 10 ms until its
    // load ends.
    std::shared_ptr<PatientListNotifier> loadedList()
    {
        const auto list = m_scope->read(patientListNotifierProvider());
        // Bounded: a list still loading after ten seconds fails the calling test.
        QDeadlineTimer deadline(10000);
        while (list->state().isLoading() && !deadline.hasExpired())
            QTest::qWait(10);
        // Returns even if the deadline passed while still loading, leaving the failure to the
        // caller's assertions on the state.
        return list;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_sim = std::make_unique<PracticeSimProcess>(PracticeSimProcess::Seed::sample,
                                                     QStringLiteral("127.0.31"));
        QVERIFY2(m_sim->isRunning(), qPrintable(m_sim->errorText()));
        // Wires the locator's services to this simulator and to m_log; every later sl().get relies
        // on it.
        QVERIFY(fillPracticeRegistry(*m_sim, m_log));
        m_scope = sl().get<StateScope>().get();
    }
    // Restores the seeded data and clears pending delay and fail rules before each test, since
    // earlier tests add, rename and delete patients.
    void init() { m_sim->control(QStringLiteral("/sim/reset"), {}); }
    // Releases the locator's services, and with them the scope m_scope points to.
    void cleanupTestCase() { sl().reset(); }

    void firstReadLoadsTheListAlphabetically()
    {
        // Discarding the session makes the next read build a new notifier, so the test sees a load
        // from scratch.
        m_scope->discardSession();
        const auto list = m_scope->read(patientListNotifierProvider());
        // The state is already loading right after read, before the event loop has run.
        QVERIFY(list->state().isLoading());
        QTRY_VERIFY_WITH_TIMEOUT(list->state().hasData(), 10000);
        // The sample seed yields twelve patients.
        QCOMPARE(list->state().value().size(), 12);
        QVERIFY(isAlphabetical(list->state().value()));
    }

    void changesReachTheListOnlyAfterTheServerConfirmed()
    {
        const auto list = loadedList();
        const auto service = sl().get<PatientApplicationService>();
        const qsizetype before = list->state().value().size();

        // Held back by the server: nothing shows until it answers.
        QVERIFY(
            m_sim->control(QStringLiteral("/sim/delay"),
                           {{"method", "POST"}, {"pathPrefix", "/api/users"}, {"ms", 800}, {"times", 1}}));
        // The single-use 800 ms delay holds back this POST; 300 ms later the list must still have
        // its old size.
        auto creating =
            service->addPatient(QStringLiteral("Jean"), QStringLiteral("Aubert"), *m_scope, userId);
        QTest::qWait(300);
        QCOMPARE(list->state().value().size(), before);
        // awaitTask runs the event loop until the coroutine finishes and returns its value or
        // failure.
        const auto created = awaitTask(std::move(creating));
        QVERIFY(created.succeeded());
        QCOMPARE(list->state().value().size(), before + 1);
        QCOMPARE(findById(*m_scope, created.value->id()), *created.value);
        QVERIFY(isAlphabetical(list->state().value()));

        // Renaming the current patient renames it everywhere; another current patient is left alone.
        sl().get<PatientCurrentController>()->setCurrentPatient(*created.value, *m_scope);
        const auto renamed = awaitTask(service->updatePatient(
            QStringLiteral("Jeanne"), QStringLiteral("Zola"), *created.value, *m_scope, userId));
        QVERIFY(renamed.succeeded());
        QCOMPARE(renamed.value->id(), created.value->id());
        // The full name puts the family name first, and the new family name sorts after every
        // seeded one, so the patient ends up last.
        QCOMPARE(findById(*m_scope, created.value->id())->fullName(), "Zola Jeanne");
        QCOMPARE(list->state().value().last().fullName(), "Zola Jeanne");
        QCOMPARE(sl().get<PatientCurrentController>()->getCurrentPatient(*m_scope), *renamed.value);

        // Updating another patient with its own names changes nothing visible, yet must not
        // replace the current patient.
        const PatientEntity other = list->state().value().first();
        const auto otherRenamed =
            awaitTask(service->updatePatient(other.firstName(), other.lastName(), other, *m_scope, userId));
        QVERIFY(otherRenamed.succeeded());
        QCOMPARE(sl().get<PatientCurrentController>()->getCurrentPatient(*m_scope), *renamed.value);

        // Deleting goes by id, even after the date moved locally.
        const PatientEntity stale =
            renamed.value->withLastModifiedDate(QDateTime::currentDateTimeUtc().addDays(-3));
        QVERIFY(awaitTask(service->deletePatient(stale, *m_scope, userId)).succeeded());
        QVERIFY(!findById(*m_scope, created.value->id()));
        QCOMPARE(list->state().value().size(), before);
    }

    void failedServerCallChangesNothing()
    {
        const auto list = loadedList();
        const auto service = sl().get<PatientApplicationService>();
        const QList<PatientEntity> before = list->state().value();
        // Counts every changed emission; the failed calls below must emit none.
        QSignalSpy changed(list.get(), &StateHolder::changed);

        // Three failures cover exactly the create, update and delete calls that follow.
        QVERIFY(m_sim->control(
            QStringLiteral("/sim/fail"),
            {{"pathPrefix", "/api/users"}, {"status", 500}, {"body", "json-error"}, {"times", 3}}));
        const auto created =
            awaitTask(service->addPatient(QStringLiteral("A"), QStringLiteral("B"), *m_scope, userId));
        QVERIFY(created.failureAs<ApiServerException>());
        const auto updated = awaitTask(service->updatePatient(QStringLiteral("A"), QStringLiteral("B"),
                                                              before.first(), *m_scope, userId));
        QVERIFY(updated.failureAs<ApiServerException>());
        const auto deleted = awaitTask(service->deletePatient(before.first(), *m_scope, userId));
        QVERIFY(deleted.failureAs<ApiServerException>());

        QCOMPARE(list->state().value(), before);
        QCOMPARE(changed.count(), 0);
        // Delete runs last, so its error is the newest log entry.
        QCOMPARE(m_log->entries.last().message, "Error deleting patient");
    }

    void mostRecentlyStartedLoadWins()
    {
        const auto list = loadedList();
        // The first refresh succeeds, slowly; the second fails at once and its outcome must be kept.
        QVERIFY(
            m_sim->control(QStringLiteral("/sim/delay"),
                           {{"method", "GET"}, {"pathPrefix", "/api/users"}, {"ms", 1000}, {"times", 1}}));
        // The 200 ms wait lets this first GET take the single-use delay rule before the fail rule
        // is installed; otherwise the fail rule could catch the slow request instead.
        auto slow = list->refresh();
        QTest::qWait(200);
        QVERIFY(
            m_sim->control(QStringLiteral("/sim/fail"),
                           {{"method", "GET"}, {"pathPrefix", "/api/users"}, {"status", 500}, {"times", 1}}));
        // refresh completes successfully even when the load fails; the failure shows only as the
        // list's error state.
        QVERIFY(awaitTask(list->refresh()).succeeded());
        QVERIFY(list->state().hasError());
        // The slower, earlier load finishes afterwards, but its data does not replace the newer
        // error.
        QVERIFY(awaitTask(std::move(slow)).succeeded());
        QVERIFY(list->state().hasError());
    }

    void failedLoadEndsInError()
    {
        const auto list = loadedList();
        QVERIFY(
            m_sim->control(QStringLiteral("/sim/fail"),
                           {{"method", "GET"}, {"pathPrefix", "/api/users"}, {"status", 500}, {"times", 1}}));
        QVERIFY(awaitTask(list->refresh()).succeeded());
        QVERIFY(list->state().hasError());
        // Changes wait for the next load.
        list->addPatient(PatientEntity("x", "X", "X", QDateTime::currentDateTimeUtc()));
        QVERIFY(list->state().hasError());
        QVERIFY(awaitTask(list->refresh()).succeeded());
        QVERIFY(list->state().hasData());
    }

    void localDateMoveRaisesThePatientInTheRecentOrder()
    {
        const auto list = loadedList();
        // Sorting works on the list passed in, so the lambda sorts a copy and keeps the notifier's
        // state untouched.
        const PatientEntity oldest = [&] {
            QList<PatientEntity> byDate = list->state().value();
            // The sort puts the newest first, so last() is the least recently modified patient.
            return PatientUtility::sortByLastModifiedDate(byDate).last();
        }();
        sl().get<PatientCurrentController>()->setCurrentPatient(oldest, *m_scope);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const PatientEntity moved =
            sl().get<PatientLocalUpdateService>()->updateLastModifiedDate(now, oldest, *m_scope);
        QCOMPARE(moved.lastModifiedDate(), now);
        QList<PatientEntity> recent = list->state().value();
        // After the local date change the moved patient sorts first by date, and the current
        // patient holds the same updated entity.
        QCOMPARE(PatientUtility::sortByLastModifiedDate(recent).first(), moved);
        QCOMPARE(sl().get<PatientCurrentController>()->getCurrentPatient(*m_scope), moved);
    }

    void sessionResetStartsAFreshList()
    {
        const auto before = loadedList();
        sl().get<PatientCurrentController>()->setCurrentPatient(before->state().value().first(), *m_scope);
        // resetAll clears session state, so the current patient is gone and the scope hands out a
        // new notifier.
        sl().get<SessionStateRegistry>()->resetAll();
        QVERIFY(!sl().get<PatientCurrentController>()->getCurrentPatient(*m_scope));
        const auto after = m_scope->read(patientListNotifierProvider());
        // Compares notifier pointers: a fresh instance, not the old one reloaded.
        QVERIFY(after != before);
        QVERIFY(after->state().isLoading());
        QTRY_VERIFY_WITH_TIMEOUT(after->state().hasData(), 10000);
    }
};

VELTARO_TEST_MAIN(TestPatientApplicationService)
#include "test_patient_application_service.moc"
