/*
 * Keeps the patients whose lower-cased full name contains the lower-cased filter, and an empty
 * filter keeps every patient. It then sorts the kept copy by last modified date for recent, and
 * alphabetically for any other option.
 */
#include "features/patient/presentation/models/patient_grid_content.h"

#include "features/patient/domain/utils/patient_utility.h"

QList<PatientEntity> PatientGridContent::build(const QList<PatientEntity> &patients, const QString &filter,
                                               PatientListSortOption sort)
{
    const QString needle = filter.toLower();
    QList<PatientEntity> kept;
    kept.reserve(patients.size());
    for (const PatientEntity &patient : patients) {
        if (needle.isEmpty() || patient.fullName().toLower().contains(needle))
            kept.append(patient);
    }
    return sort == PatientListSortOption::recent ? PatientUtility::sortByLastModifiedDate(kept)
                                                 : PatientUtility::sortAlphabetically(kept);
}
