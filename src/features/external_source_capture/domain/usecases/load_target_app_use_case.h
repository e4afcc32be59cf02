/*
 * Declares the use case that reads the stored target program; it shares the repository by pointer,
 * fixed at construction, so each call reads through the same one.
 */
#pragma once

#include "features/external_source_capture/domain/entities/target_app_entity.h"

#include <QCoroTask>
#include <optional>

#include <memory>

class IExternalSourceCaptureRepository;

// The stored target program; none before the first configuration.
class LoadTargetAppUseCase
{
public:
    explicit LoadTargetAppUseCase(std::shared_ptr<IExternalSourceCaptureRepository> repository);

    QCoro::Task<std::optional<TargetAppEntity>> execute() const;

private:
    const std::shared_ptr<IExternalSourceCaptureRepository> m_repository;
};
