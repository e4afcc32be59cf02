/*
 * Declares the use case that reads the stored capture area; it shares the repository by pointer,
 * fixed at construction, so each call reads through the same one.
 */
#pragma once

#include "features/external_source_capture/domain/entities/capture_area_entity.h"

#include <QCoroTask>
#include <optional>

#include <memory>

class IExternalSourceCaptureRepository;

// The stored area; none before the first configuration.
class LoadCaptureAreaUseCase
{
public:
    explicit LoadCaptureAreaUseCase(std::shared_ptr<IExternalSourceCaptureRepository> repository);

    QCoro::Task<std::optional<CaptureAreaEntity>> execute() const;

private:
    const std::shared_ptr<IExternalSourceCaptureRepository> m_repository;
};
