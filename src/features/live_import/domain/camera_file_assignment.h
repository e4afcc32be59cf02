#pragma once

#include "features/patient/domain/entities/patient_entity.h"

#include <QString>

// The patient and the signed-in user a photograph of the gateway was taken for. Once given, it
// holds until the photograph is on the practice server and off the gateway, whoever is open
// meanwhile: a picture must never land under another patient, nor be dropped.
class CameraFileAssignment
{
public:
    CameraFileAssignment(PatientEntity patient, QString userId);

    // As it was when the photograph showed up; the upload takes the patient list's newer version.
    const PatientEntity &patient() const { return m_patient; }
    const QString &userId() const { return m_userId; }

    bool operator==(const CameraFileAssignment &) const = default;
    // "CameraFileAssignment(patientId: …, userId: …)"
    QString toString() const;

private:
    PatientEntity m_patient;
    QString m_userId;
};
