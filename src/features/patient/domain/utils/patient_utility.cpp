/*
 * Compares and sorts patients by name or by modification date, sorting lists in place with
 * std::sort. The sort is not stable, so patients that compare equal may come out in any order.
 */
#include "features/patient/domain/utils/patient_utility.h"

#include <algorithm>

int PatientUtility::compareAlphabetically(const PatientEntity &a, const PatientEntity &b)
{
    // The strings are lower-cased first, so the comparison ignores letter case even with
    // Qt::CaseSensitive.
    const int byName = a.fullName().toLower().compare(b.fullName().toLower(), Qt::CaseSensitive);
    if (byName != 0)
        return byName;
    // Only reached when full names match. Example: last "A B" with first "C", and last "A" with
    // first "B C", both read "a b c". First names "b c" < "c" decide the order.
    return a.firstName().toLower().compare(b.firstName().toLower(), Qt::CaseSensitive);
}

int PatientUtility::compareByLastModifiedDate(const PatientEntity &a, const PatientEntity &b)
{
    const qint64 first = a.lastModifiedDate().toMSecsSinceEpoch();
    const qint64 second = b.lastModifiedDate().toMSecsSinceEpoch();
    // Reversed order: with a at 2000 ms and b at 1000 ms, this returns -1, so a, the newer one,
    // comes first.
    return second < first ? -1 : (second > first ? 1 : 0);
}

QList<PatientEntity> &PatientUtility::sortAlphabetically(QList<PatientEntity> &list)
{
    std::sort(list.begin(), list.end(),
              [](const PatientEntity &a, const PatientEntity &b) { return compareAlphabetically(a, b) < 0; });
    return list;
}

QList<PatientEntity> &PatientUtility::sortByLastModifiedDate(QList<PatientEntity> &list)
{
    std::sort(list.begin(), list.end(), [](const PatientEntity &a, const PatientEntity &b) {
        return compareByLastModifiedDate(a, b) < 0;
    });
    return list;
}
