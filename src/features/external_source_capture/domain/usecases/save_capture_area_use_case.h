/*
 * Declares the use case that stores a capture area; the shared repository is fixed at
 * construction, and execute takes the area by value.
 */
#pragma once

#include "features/external_source_capture/domain/entities/capture_area_entity.h"
#include <QCoroTask>

#include <memory>

class IExternalSourceCaptureRepository;

// Stores the area the capture button reads.
class SaveCaptureAreaUseCase
{
public:
    explicit SaveCaptureAreaUseCase(std::shared_ptr<IExternalSourceCaptureRepository> repository);

    QCoro::Task<> execute(CaptureAreaEntity area) const;

private:
    const std::shared_ptr<IExternalSourceCaptureRepository> m_repository;
};
