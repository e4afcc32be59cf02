#pragma once

#include "features/patient/domain/entities/patient_entity.h"

#include <QList>
#include <QString>

#include <optional>

// Which patient a recognised name designates. The first in the list that passes wins: the list
// order is the only tie-break between two patients of the same family name.
class MatchPatientFromOcrTextUseCase
{
public:
    std::optional<PatientEntity> executeWithPatients(const QString &rawText,
                                                     const QList<PatientEntity> &patients) const;

private:
    // `hint` is cleaned and lower case.
    static bool namesPatient(const QString &hint, const PatientEntity &patient);
};
