/*
 * Builds the list of the two options once, alphabetical first. An option maps to its menu label,
 * and any option other than recent gets the alphabetical label.
 */
#include "features/patient/presentation/models/patient_list_sort_option.h"

const QList<PatientListSortOption> &PatientListSortOptions::all()
{
    static const QList<PatientListSortOption> options{PatientListSortOption::alphabetical,
                                                      PatientListSortOption::recent};
    return options;
}

QString PatientListSortOptions::label(PatientListSortOption option)
{
    return option == PatientListSortOption::recent ? QStringLiteral("Patients récents")
                                                   : QStringLiteral("Ordre alphabétique");
}
