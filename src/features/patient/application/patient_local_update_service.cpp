/*
 * Gives a patient a new modification date in the shared patient list and in the current patient,
 * without a server call. The rest of the returned patient comes from the list's own copy.
 */
#include "features/patient/application/patient_local_update_service.h"

#include "core/state/state_scope.h"
#include "features/patient/application/patient_current_controller.h"
#include "features/patient/application/providers/patient_list_notifier_provider.h"

PatientLocalUpdateService::PatientLocalUpdateService(std::shared_ptr<PatientCurrentController> current)
    : m_current(std::move(current))
{}

PatientEntity PatientLocalUpdateService::updateLastModifiedDate(const QDateTime &date,
                                                                const PatientEntity &patient,
                                                                StateScope &scope) const
{
    // The list's version of the patient: the one a screen holds may predate a rename.
    const auto list = scope.read(patientListNotifierProvider());
    // A patient missing from the list keeps the caller's names. updatePatient then finds no entry
    // and changes nothing, but the re-dated copy is still returned.
    const PatientEntity updated = list->findById(patient.id()).value_or(patient).withLastModifiedDate(date);
    list->updatePatient(updated);
    // Keeps the open page's patient equal to the list entry, so both show the same date.
    m_current->replaceIfCurrent(updated, scope);
    return updated;
}
