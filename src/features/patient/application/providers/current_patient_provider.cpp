/*
 * Builds the provider once, on the first call; its factory ignores the string argument.
 */
#include "features/patient/application/providers/current_patient_provider.h"

const StateProvider<CurrentPatientHolder> &currentPatientProvider()
{
    static const StateProvider<CurrentPatientHolder> provider{
        QStringLiteral("currentPatient"),
        [](const QString &) { return std::make_shared<CurrentPatientHolder>(); }};
    return provider;
}
