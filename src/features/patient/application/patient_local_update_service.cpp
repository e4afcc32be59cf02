#include "features/patient/application/patient_local_update_service.h"

#include "core/presentation/providers/state_scope.h"
#include "features/patient/presentation/controllers/patient_current_controller.h"
#include "features/patient/presentation/providers/patient_list_notifier_provider.h"

PatientLocalUpdateService::PatientLocalUpdateService(std::shared_ptr<PatientCurrentController> current)
    : m_current(std::move(current))
{}

PatientEntity PatientLocalUpdateService::updateLastModifiedDate(const QDateTime &date,
                                                                const PatientEntity &patient,
                                                                StateScope &scope) const
{
    const PatientEntity updated = patient.withLastModifiedDate(date);
    scope.read(patientListNotifierProvider())->updatePatient(updated);
    m_current->replaceIfCurrent(updated, scope);
    return updated;
}
