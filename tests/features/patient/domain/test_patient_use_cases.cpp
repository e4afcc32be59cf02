/*
 * Unit tests for the get-patients and notify-patient-opened use cases, built per test on a
 * ScriptedApiServerRepository and a RecordingLogRepository. Each test sets the server's scripted
 * lambda, runs the use case through awaitTask and checks the outcome and the log entries. init
 * clears the log, so entry counts refer to one test only.
 */
#include "features/patient/domain/usecases/get_patients_use_case.h"
#include "features/patient/domain/usecases/notify_patient_opened_use_case.h"
#include "support/await_task.h"
#include "support/isolated_user_folders.h"
#include "support/recording_log_repository.h"
#include "support/scripted_api_server_repository.h"

#include <QTest>

class TestPatientUseCases : public QObject
{
    Q_OBJECT
private:
    std::shared_ptr<ScriptedApiServerRepository> m_server = std::make_shared<ScriptedApiServerRepository>();
    std::shared_ptr<RecordingLogRepository> m_log = std::make_shared<RecordingLogRepository>();

private Q_SLOTS:
    void init() { m_log->entries.clear(); }

    void patientWithAnUnreadableDateIsLeftOut()
    {
        // Of the three dates, one is unreadable and one has no time zone; only the unreadable one
        // must be dropped.
        m_server->patients = [] {
            return QList<PatientModel>{{"p1", "Zoé", "Martin", "2024-03-01T10:00:00Z"},
                                       {"p2", "Jean", "Dupont", "hier"},
                                       {"p3", "Anne", "Dupont", "2024-03-02T10:00:00"}};
        };
        const auto outcome = awaitTask(GetPatientsUseCase(m_server, m_log).forUserId(QStringLiteral("u1")));
        QVERIFY(outcome.succeeded());
        // Two entries remain, in alphabetical order by full name, and the dropped entry's mapping
        // error is logged once.
        QCOMPARE(outcome.value->size(), 2);
        QCOMPARE(outcome.value->at(0).fullName(), "Dupont Anne");
        QCOMPARE(outcome.value->at(1).fullName(), "Martin Zoé");
        QCOMPARE(m_log->entries.size(), 1);
        QCOMPARE(m_log->entries.first().message, "Error mapping patient p2");
        QCOMPARE(m_log->entries.first().level, LogLevel::Error);
        QVERIFY(m_log->entries.first().error.startsWith("FormatException: "));
    }

    void failedLoadIsLoggedAndRaised()
    {
        // A null script makes the repository's patient call fail, so the use case logs and passes
        // the failure on.
        m_server->patients = nullptr;
        const auto outcome = awaitTask(GetPatientsUseCase(m_server, m_log).forUserId(QStringLiteral("u1")));
        QVERIFY(outcome.failure);
        QCOMPARE(m_log->entries.size(), 1);
        QCOMPARE(m_log->entries.first().message, "Error loading patients for userId=u1");
    }

    void failedNotificationOnlyLogs()
    {
        // Nothing is scripted for the notification, so it fails; the use case still completes
        // successfully and only logs.
        const auto outcome = awaitTask(
            NotifyPatientOpenedUseCase(m_server, m_log).execute(QStringLiteral("p1"), QStringLiteral("u1")));
        QVERIFY(outcome.succeeded());
        QCOMPARE(m_log->entries.size(), 1);
        QCOMPARE(m_log->entries.first().message, "Error notifying patient opened");
    }
};

VELTARO_TEST_MAIN(TestPatientUseCases)
#include "test_patient_use_cases.moc"
