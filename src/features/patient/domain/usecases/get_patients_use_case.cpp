/*
 * Loads the account's patients from the server repository, maps each record and returns the list
 * sorted alphabetically. A failed request is logged with the user id and rethrown. A failed
 * mapping is logged with that record's id and skipped.
 */
#include "features/patient/domain/usecases/get_patients_use_case.h"

#include "core/log/i_log_repository.h"
#include "features/api_server/domain/repositories/i_api_server_repository.h"
#include "features/patient/domain/mappers/patient_model_to_entity_mapper.h"
#include "features/patient/domain/utils/patient_utility.h"

namespace {
QString loadErrorMessage(const QString &userId)
{
    return QStringLiteral("Error loading patients for userId=") + userId;
}
} // namespace

QCoro::Task<QList<PatientEntity>> GetPatientsUseCase::forUserId(QString userId)
{
    try {
        const QList<PatientModel> models = co_await m_repository->getPatients(userId);
        // Records that fail to map are missing here, so the list can be shorter than the server's.
        QList<PatientEntity> patients = mapAll(models);
        co_return PatientUtility::sortAlphabetically(patients);
    } catch (const std::exception &error) {
        m_log->logError(loadErrorMessage(userId), error);
        throw;
    }
}

QList<PatientEntity> GetPatientsUseCase::mapAll(const QList<PatientModel> &models) const
{
    QList<PatientEntity> patients;
    // Reserves for every record, because most records are expected to map.
    patients.reserve(models.size());
    for (const PatientModel &model : models) {
        try {
            patients.append(PatientModelToEntityMapper::map(model));
        } catch (const std::exception &error) {
            // Not rethrown: one unreadable record must not fail the whole load.
            m_log->logError(QStringLiteral("Error mapping patient ") + model.id, error);
        }
    }
    return patients;
}
