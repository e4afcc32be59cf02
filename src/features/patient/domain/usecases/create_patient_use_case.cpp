/*
 * Asks the server repository to create a patient and turns the record it returns into a patient.
 */
#include "features/patient/domain/usecases/create_patient_use_case.h"

#include "core/log/i_log_repository.h"
#include "features/api_server/domain/repositories/i_api_server_repository.h"
#include "features/patient/domain/mappers/patient_model_to_entity_mapper.h"

namespace {
const QString failureMessage = QStringLiteral("Error creating patient");
}

QCoro::Task<PatientEntity> CreatePatientUseCase::execute(QString firstName, QString lastName, QString userId)
{
    try {
        const PatientModel created = co_await m_repository->createPatient(firstName, lastName, userId);
        co_return PatientModelToEntityMapper::map(created);
    } catch (const std::exception &error) {
        // Only std::exception is caught. It is logged under one fixed message and rethrown
        // unchanged, so the caller still sees the failure.
        m_log->logError(failureMessage, error);
        throw;
    }
}
