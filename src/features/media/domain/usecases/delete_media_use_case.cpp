/*
 * Asks the server repository to delete a media by its id for the given patient and user; a failure
 * is logged under a fixed message and rethrown to the caller.
 */
#include "features/media/domain/usecases/delete_media_use_case.h"

#include "core/log/i_log_repository.h"
#include "features/api_server/domain/repositories/i_api_server_repository.h"

namespace {
const QString failureMessage = QStringLiteral("Error deleting media");
}

QCoro::Task<> DeleteMediaUseCase::execute(MediaEntity media, QString patientId, QString userId)
{
    try {
        co_await m_repository->deleteMedia(media.id(), patientId, userId);
    } catch (const std::exception &error) {
        m_log->logError(failureMessage, error);
        throw;
    }
}
