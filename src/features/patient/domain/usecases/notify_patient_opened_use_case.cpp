/*
 * Sends the opened patient to the server; any std::exception is logged and swallowed, so the task
 * always completes normally.
 */
#include "features/patient/domain/usecases/notify_patient_opened_use_case.h"

#include "core/log/i_log_repository.h"
#include "features/api_server/domain/repositories/i_api_server_repository.h"

namespace {
const QString failureMessage = QStringLiteral("Error notifying patient opened");
}

QCoro::Task<> NotifyPatientOpenedUseCase::execute(QString patientId, QString userId)
{
    try {
        co_await m_repository->notifyPatientOpened(patientId, userId);
    } catch (const std::exception &error) {
        m_log->logError(failureMessage, error);
    }
}
