#pragma once

#include "features/patient/domain/entities/patient_entity.h"

#include <QList>
#include <QSet>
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
    // A cleaned, lower-case hint with its words and its words in reverse order.
    struct Hint
    {
        explicit Hint(QString cleaned);

        QString text;
        QSet<QString> words;
        QString reversedText;
    };

    static bool namesPatient(const Hint &hint, const PatientEntity &patient);
};
