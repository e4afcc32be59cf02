/*
 * Sends edited bytes to the server repository under the existing media id and maps the returned
 * record to an entity, so the caller gets the media as the server now holds it; failures are
 * logged and rethrown.
 */
#include "features/media/domain/usecases/upload_edited_media_use_case.h"

#include "core/log/i_log_repository.h"
#include "features/api_server/domain/repositories/i_api_server_repository.h"
#include "features/media/domain/mappers/media_model_to_entity_mapper.h"

namespace {
const QString failureMessage = QStringLiteral("Error uploading edited media");
}

QCoro::Task<MediaEntity> UploadEditedMediaUseCase::execute(QByteArray bytes, QString mediaId,
                                                           QString patientId, QString userId)
{
    try {
        const MediaModel updated =
            co_await m_repository->uploadEditedMedia(bytes, mediaId, patientId, userId);
        co_return MediaModelToEntityMapper::map(updated);
    } catch (const std::exception &error) {
        m_log->logError(failureMessage, error);
        throw;
    }
}
