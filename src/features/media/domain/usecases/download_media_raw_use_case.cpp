/*
 * Fetches a media's raw bytes from the server repository by its id; any std::exception is logged
 * under a fixed message and rethrown, so the caller still sees the failure.
 */
#include "features/media/domain/usecases/download_media_raw_use_case.h"

#include "core/log/i_log_repository.h"
#include "features/api_server/domain/repositories/i_api_server_repository.h"

namespace {
const QString failureMessage = QStringLiteral("Error downloading raw media");
}

QCoro::Task<QByteArray> DownloadMediaRawUseCase::execute(MediaEntity media, QString patientId, QString userId)
{
    try {
        co_return co_await m_repository->getRaw(media.id(), patientId, userId);
    } catch (const std::exception &error) {
        m_log->logError(failureMessage, error);
        throw;
    }
}
