/*
 * Hands each rendition's address request straight to the server repository, passing only the
 * media's id along with the patient and user.
 */
#include "features/media/domain/usecases/get_media_url_use_case.h"

#include "features/api_server/domain/repositories/i_api_server_repository.h"

QString GetMediaUrlUseCase::getThumbnailUrl(const MediaEntity &media, const QString &patientId,
                                            const QString &userId) const
{
    // Synchronous: it returns the repository's string as is, with nothing awaited.
    return m_repository->getThumbnailUrl(media.id(), patientId, userId);
}

QString GetMediaUrlUseCase::getPreviewUrl(const MediaEntity &media, const QString &patientId,
                                          const QString &userId) const
{
    return m_repository->getPreviewUrl(media.id(), patientId, userId);
}

QString GetMediaUrlUseCase::getRawUrl(const MediaEntity &media, const QString &patientId,
                                      const QString &userId) const
{
    return m_repository->getRawUrl(media.id(), patientId, userId);
}
