/*
 * Creates the session's patient list notifier with services from the locator and starts its first
 * load as soon as it exists. livePatient looks up a patient's listed version without creating the
 * notifier.
 */
#include "features/patient/application/providers/patient_list_notifier_provider.h"

#include "core/di/service_locator.h"
#include "core/state/state_scope.h"
#include "features/auth/domain/get_current_id_use_case.h"
#include "features/patient/domain/usecases/get_patients_use_case.h"

const StateProvider<PatientListNotifier> &patientListNotifierProvider()
{
    static const StateProvider<PatientListNotifier> provider{
        QStringLiteral("patientList"), [](const QString &) {
            auto notifier = std::make_shared<PatientListNotifier>(sl().get<GetCurrentIdUseCase>(),
                                                                  sl().get<GetPatientsUseCase>());
            // Started after make_shared, because refresh calls shared_from_this, which needs a
            // shared owner.
            notifier->startFirstLoad();
            return notifier;
        }};
    return provider;
}

PatientEntity livePatient(StateScope &scope, const PatientEntity &patient)
{
    // peek rather than read: when no list holder exists yet, none is created, so no load starts.
    const auto list = scope.peek(patientListNotifierProvider());
    return list ? list->findById(patient.id()).value_or(patient) : patient;
}
