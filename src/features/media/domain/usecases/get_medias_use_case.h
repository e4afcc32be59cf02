#pragma once

#include "features/api_server/domain/usecases/server_use_case.h"
#include "features/media/domain/entities/media_entity.h"
#include "features/patient/domain/i_patient_photo_counter.h"

#include <QList>

#include <QCoroTask>
#include <QString>

// The pictures of a patient, newest first, without the types the client does not show. A
// patient the server has no folder for (404) simply has none.
class GetMediasUseCase : public ServerUseCase, public IPatientPhotoCounter
{
public:
    using ServerUseCase::ServerUseCase;

    QCoro::Task<QList<MediaEntity>> forPatient(QString patientId, QString userId);
    // The pictures that forPatient lists.
    QCoro::Task<qsizetype> countPhotos(QString patientId, QString userId) override;
};
