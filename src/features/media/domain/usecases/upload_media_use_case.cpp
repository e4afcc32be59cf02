/*
 * Uploads a new file's bytes under the last path component of its name and maps the server's reply
 * to an entity; a failure is logged with that name, the byte size and the patient before being
 * rethrown.
 */
#include "features/media/domain/usecases/upload_media_use_case.h"

#include "core/log/i_log_repository.h"
#include "core/utils/path_text.h"
#include "features/api_server/domain/repositories/i_api_server_repository.h"
#include "features/media/domain/mappers/media_model_to_entity_mapper.h"

namespace {

QString failureMessage(const QString &name, qsizetype size, const QString &patientId)
{
    return QStringLiteral("Error uploading media: fileName=%1, sizeBytes=%2, patientId=%3")
        .arg(name)
        .arg(size)
        .arg(patientId);
}

} // namespace

QCoro::Task<MediaEntity> UploadMediaUseCase::execute(QByteArray bytes, QString fileName, QString patientId,
                                                     QString userId)
{
    // Worked out before the try, so the catch can put the same name into the log message.
    const QString name = PathText::lastComponent(fileName);
    try {
        const MediaModel created = co_await m_repository->uploadMedia(bytes, name, patientId, userId);
        co_return MediaModelToEntityMapper::map(created);
    } catch (const std::exception &error) {
        m_log->logError(failureMessage(name, bytes.size(), patientId), error, StackTrace::current());
        throw;
    }
}
