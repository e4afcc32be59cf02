/*
 * Stores the lookup's patient and hint. toString prints "null" when there is no patient and prints
 * the hint as it is.
 */
#include "features/external_source_capture/domain/entities/match_patient_from_capture_ocr_result.h"

MatchPatientFromCaptureOcrResult::MatchPatientFromCaptureOcrResult(std::optional<PatientEntity> patient,
                                                                   QString hint)
    : m_patient(std::move(patient))
    , m_hint(std::move(hint))
{}

QString MatchPatientFromCaptureOcrResult::toString() const
{
    return QStringLiteral("MatchPatientFromCaptureOcrResult(patient: %1, hint: %2)")
        .arg(m_patient ? m_patient->toString() : QStringLiteral("null"), m_hint);
}
