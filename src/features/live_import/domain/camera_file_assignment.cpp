/*
 * Builds an assignment from a patient and a user id, and renders it for logs with only the
 * patient's id and the user id.
 */
#include "features/live_import/domain/camera_file_assignment.h"

CameraFileAssignment::CameraFileAssignment(PatientEntity patient, QString userId)
    : m_patient(std::move(patient))
    , m_userId(std::move(userId))
{}

QString CameraFileAssignment::toString() const
{
    return QStringLiteral("CameraFileAssignment(patientId: %1, userId: %2)").arg(m_patient.id(), m_userId);
}
