#pragma once

#include "features/patient/domain/entities/patient_entity.h"
#include "features/patient/presentation/models/patient_list_sort_option.h"

#include <QList>
#include <QString>

// What the patient grid shows for a list, the typed filter and the chosen order. The filter is
// matched as typed: lower-cased substring of the family-name-first full name, no trimming, no
// accent folding ("dupont j" finds Dupont Jean, "jean dupont" does not). The shared list is
// never reordered: the result is a sorted copy.
class PatientGridContent
{
public:
    static QList<PatientEntity> build(const QList<PatientEntity> &patients, const QString &filter,
                                      PatientListSortOption sort);
};
