#include "core/di/service_locator.h"
#include "core/presentation/routes/navigator.h"
#include "core/state/state_scope.h"
#include "features/auth/domain/current_user_service.h"
#include "features/auth/presentation/session_cache_reset_controller.h"
#include "features/home/presentation/pages/patient_detail_page.h"
#include "features/patient/application/patient_current_controller.h"
#include "features/patient/application/providers/patient_list_notifier_provider.h"
#include "support/await_task.h"
#include "support/isolated_user_folders.h"
#include "support/practice_registry.h"

#include <QTest>

namespace {

// Signs out as far as the pages can tell: the user id is gone.
QCoro::Task<> forgetTheUser()
{
    sl().get<CurrentUserService>()->setCurrentUserId(QString());
    co_return;
}

} // namespace

// A patient page's leaving steps run when it leaves the navigator, while the session still holds.
class TestPatientPageLeaving : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<PracticeSimProcess> m_sim;
    std::shared_ptr<RecordingLogRepository> m_log = std::make_shared<RecordingLogRepository>();

private Q_SLOTS:
    void initTestCase()
    {
        m_sim = std::make_unique<PracticeSimProcess>(PracticeSimProcess::Seed::sample,
                                                     QStringLiteral("127.0.41"));
        QVERIFY2(m_sim->isRunning(), qPrintable(m_sim->errorText()));
        QVERIFY(fillPracticeRegistry(*m_sim, m_log));
    }
    void cleanupTestCase() { sl().reset(); }

    // Signing out from a patient's page tells the server the patient is closed, for the user who
    // had it open, before the user and the session's state are gone.
    void signingOutClosesTheOpenPatientFirst()
    {
        StateScope &scope = *sl().get<StateScope>();
        const auto patients = scope.read(patientListNotifierProvider());
        QTRY_VERIFY(patients->state().hasData() && !patients->state().value().isEmpty());
        const PatientEntity patient = patients->state().value().first();

        Navigator navigator;
        Navigator::setRoot(&navigator);
        navigator.resize(1024, 700);
        static_cast<QWidget &>(navigator).show();
        navigator.push(new PatientDetailPage(patient));
        const QString opened = QStringLiteral("/patients/%1/opened").arg(patient.id());
        QTRY_VERIFY2(m_sim->requestLog().contains(opened), qPrintable(m_sim->requestLog()));
        QVERIFY(sl().get<PatientCurrentController>()->getCurrentPatient(scope));

        QVERIFY(awaitTask(SessionCacheResetController::endSession(&forgetTheUser)).succeeded());
        QTRY_VERIFY2(m_sim->requestLog().contains(QStringLiteral("/patients/closed")),
                     qPrintable(m_sim->requestLog()));
        QVERIFY(!sl().get<PatientCurrentController>()->getCurrentPatient(*sl().get<StateScope>()));
        Navigator::setRoot(nullptr);
    }
};

VELTARO_TEST_MAIN(TestPatientPageLeaving)
#include "test_patient_page_leaving.moc"
