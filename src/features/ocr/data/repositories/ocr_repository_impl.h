/*
 * Declares the repository that serves IOcrRepository by delegating to an IOcrRemoteDataSource that
 * it shares ownership of.
 */
#pragma once

#include "features/ocr/domain/repositories/i_ocr_repository.h"

#include <memory>

class IOcrRemoteDataSource;

class OcrRepositoryImpl final : public IOcrRepository
{
public:
    explicit OcrRepositoryImpl(std::shared_ptr<IOcrRemoteDataSource> dataSource);

    QCoro::Task<std::optional<QString>> getRawOcrText(QString imagePath) override;
    QCoro::Task<QList<OcrResultEntity>> getRawOcrTextForImages(QStringList imagePaths) override;

private:
    /* Set once in the constructor and never reseated. */
    const std::shared_ptr<IOcrRemoteDataSource> m_dataSource;
};
