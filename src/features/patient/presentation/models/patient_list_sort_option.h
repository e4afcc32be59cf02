#pragma once

#include <QList>
#include <QString>

// The orders the patient grid offers, in menu order.
enum class PatientListSortOption
{
    alphabetical,
    recent
};

class PatientListSortOptions
{
public:
    static const QList<PatientListSortOption> &all();
    // "Ordre alphabétique", "Patients récents".
    static QString label(PatientListSortOption option);
};
