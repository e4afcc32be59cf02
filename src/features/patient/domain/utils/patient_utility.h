#pragma once

#include "features/patient/domain/entities/patient_entity.h"

#include <QList>

// The two orders of patient lists. Texts compare code unit by code unit, lower-cased, with no
// locale collation: "é" sorts after "z", as the practice's other software shows it.
class PatientUtility
{
public:
    // Lower-cased full name, then lower-cased first name.
    static int compareAlphabetically(const PatientEntity &a, const PatientEntity &b);
    // Most recently modified first.
    static int compareByLastModifiedDate(const PatientEntity &a, const PatientEntity &b);

    // Sort in place and hand the same list back.
    static QList<PatientEntity> &sortAlphabetically(QList<PatientEntity> &list);
    static QList<PatientEntity> &sortByLastModifiedDate(QList<PatientEntity> &list);
};
