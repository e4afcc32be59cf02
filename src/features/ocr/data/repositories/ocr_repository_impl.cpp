/*
 * Hands OCR calls to the remote data source. For a batch, it copies each model's path and text
 * into an OcrResultEntity, in the same order, and adds no checks of its own.
 */
#include "features/ocr/data/repositories/ocr_repository_impl.h"

#include "features/ocr/data/datasources/i_ocr_remote_data_source.h"

OcrRepositoryImpl::OcrRepositoryImpl(std::shared_ptr<IOcrRemoteDataSource> dataSource)
    : m_dataSource(std::move(dataSource))
{}

QCoro::Task<std::optional<QString>> OcrRepositoryImpl::getRawOcrText(QString imagePath)
{
    co_return co_await m_dataSource->getRawOcrText(std::move(imagePath));
}

QCoro::Task<QList<OcrResultEntity>> OcrRepositoryImpl::getRawOcrTextForImages(QStringList imagePaths)
{
    const QList<OcrResultModel> models = co_await m_dataSource->getRawOcrTextForImages(std::move(imagePaths));
    QList<OcrResultEntity> entities;
    // There is one entity per model, so the size is known beforehand.
    entities.reserve(models.size());
    for (const OcrResultModel &model : models)
        entities.append(OcrResultEntity(model.path(), model.text()));
    co_return entities;
}
