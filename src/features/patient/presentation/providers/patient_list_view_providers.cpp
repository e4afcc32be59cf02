/*
 * Builds each provider once, on first call, with the keys "patientListFilter" and
 * "patientListSort". Both factories ignore the string they receive; one makes a
 * default-constructed filter holder and the other a sort holder that starts at alphabetical.
 */
#include "features/patient/presentation/providers/patient_list_view_providers.h"

const StateProvider<PatientListFilterHolder> &patientListFilterStateProvider()
{
    static const StateProvider<PatientListFilterHolder> provider{
        QStringLiteral("patientListFilter"),
        [](const QString &) { return std::make_shared<PatientListFilterHolder>(); }};
    return provider;
}

const StateProvider<PatientListSortHolder> &patientListSortStateProvider()
{
    static const StateProvider<PatientListSortHolder> provider{
        QStringLiteral("patientListSort"), [](const QString &) {
            return std::make_shared<PatientListSortHolder>(PatientListSortOption::alphabetical);
        }};
    return provider;
}
