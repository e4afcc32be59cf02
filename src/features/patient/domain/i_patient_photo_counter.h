#pragma once

#include <QCoroTask>
#include <QString>

// How many pictures a patient has, asked before the patient is deleted. The pictures belong to
// the media feature, which answers.
class IPatientPhotoCounter
{
public:
    virtual ~IPatientPhotoCounter() = default;

    // Fails when the pictures cannot be listed.
    virtual QCoro::Task<qsizetype> countPhotos(QString patientId, QString userId) = 0;
};
