#pragma once

#include "features/api_server/domain/usecases/server_use_case.h"
#include "features/media/domain/entities/media_entity.h"

#include <QCoroTask>
#include <QString>

// The addresses of the three renditions, for the picture caches ("demo://" ones in demo mode).
// No request is made.
class GetMediaUrlUseCase : public ServerUseCase
{
public:
    using ServerUseCase::ServerUseCase;

    QString getThumbnailUrl(const MediaEntity &media, const QString &patientId, const QString &userId) const;
    QString getPreviewUrl(const MediaEntity &media, const QString &patientId, const QString &userId) const;
    QString getRawUrl(const MediaEntity &media, const QString &patientId, const QString &userId) const;
};
