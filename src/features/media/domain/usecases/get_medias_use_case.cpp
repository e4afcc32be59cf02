/*
 * Loads a patient's media records from the server repository, keeps only the types MediaConstants
 * allows, maps each one to an entity and sorts them newest first; countPhotos goes through the
 * same path, so the count matches what the list shows.
 */
#include "features/media/domain/usecases/get_medias_use_case.h"

#include "core/log/i_log_repository.h"
#include "features/api_server/domain/api_server_exception.h"
#include "features/api_server/domain/repositories/i_api_server_repository.h"
#include "features/media/domain/mappers/media_model_to_entity_mapper.h"
#include "features/media/domain/media_constants.h"
#include "features/media/domain/utils/media_utils.h"

namespace {

const QString failureMessage = QStringLiteral("Error loading medias");

QList<MediaEntity> shownMedias(const QList<MediaModel> &models)
{
    QList<MediaEntity> medias;
    // Filtering comes before mapping, so a record of a hidden type never has its date parsed.
    for (const MediaModel &model : models) {
        if (MediaConstants::isValidMimeType(model.mimeType))
            medias.append(MediaModelToEntityMapper::map(model));
    }
    return MediaUtils::sortByDateDesc(medias);
}

} // namespace

QCoro::Task<QList<MediaEntity>> GetMediasUseCase::forPatient(QString patientId, QString userId)
{
    try {
        const QList<MediaModel> models = co_await m_repository->getMedias(patientId, userId);
        co_return shownMedias(models);
    } catch (const ApiServerException &error) {
        // A 404 is answered with an empty list and is not logged; any other server error is logged
        // and rethrown.
        if (error.statusCode() == 404)
            co_return QList<MediaEntity>();
        m_log->logError(failureMessage, error);
        throw;
    } catch (const std::exception &error) {
        m_log->logError(failureMessage, error);
        throw;
    }
}

QCoro::Task<qsizetype> GetMediasUseCase::countPhotos(QString patientId, QString userId)
{
    co_return (co_await forPatient(std::move(patientId), std::move(userId))).size();
}
