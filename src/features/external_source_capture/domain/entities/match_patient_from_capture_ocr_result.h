#pragma once

#include "features/patient/domain/entities/patient_entity.h"

#include <QString>

#include <optional>

// What one capture lookup found: the patient, or none, and the cleaned text that was read, which
// prefills the new patient when nobody matched.
class MatchPatientFromCaptureOcrResult
{
public:
    MatchPatientFromCaptureOcrResult(std::optional<PatientEntity> patient, QString hint);

    const std::optional<PatientEntity> &patient() const { return m_patient; }
    const QString &hint() const { return m_hint; }

    bool operator==(const MatchPatientFromCaptureOcrResult &other) const = default;
    // "MatchPatientFromCaptureOcrResult(patient: <patient or null>, hint: <hint>)"
    QString toString() const;

private:
    std::optional<PatientEntity> m_patient;
    QString m_hint;
};
