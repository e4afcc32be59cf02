/*
 * Sends a patient's new first and last names to the server. It returns the patient the server
 * sends back, mapped, so the result carries the server's names and modification date.
 */
#include "features/patient/domain/usecases/update_patient_use_case.h"

#include "core/log/i_log_repository.h"
#include "features/api_server/domain/repositories/i_api_server_repository.h"
#include "features/patient/domain/mappers/patient_model_to_entity_mapper.h"

namespace {
const QString failureMessage = QStringLiteral("Error updating patient");
}

QCoro::Task<PatientEntity> UpdatePatientUseCase::execute(QString firstName, QString lastName,
                                                         QString patientId, QString userId)
{
    try {
        const PatientModel updated =
            co_await m_repository->updatePatient(firstName, lastName, patientId, userId);
        co_return PatientModelToEntityMapper::map(updated);
    } catch (const std::exception &error) {
        // A server error or a malformed returned date both land here and are logged once before
        // being rethrown.
        m_log->logError(failureMessage, error);
        throw;
    }
}
