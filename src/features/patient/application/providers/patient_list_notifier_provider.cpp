#include "features/patient/application/providers/patient_list_notifier_provider.h"

#include "core/di/service_locator.h"
#include "features/auth/domain/get_current_id_use_case.h"
#include "features/patient/domain/usecases/get_patients_use_case.h"

const StateProvider<PatientListNotifier> &patientListNotifierProvider()
{
    static const StateProvider<PatientListNotifier> provider{
        QStringLiteral("patientList"), [](const QString &) {
            auto notifier = std::make_shared<PatientListNotifier>(sl().get<GetCurrentIdUseCase>(),
                                                                  sl().get<GetPatientsUseCase>());
            notifier->startFirstLoad();
            return notifier;
        }};
    return provider;
}
