/*
 * Declares the use case that stores the target program; the shared repository is fixed at
 * construction, and execute takes the target by value.
 */
#pragma once

#include "features/external_source_capture/domain/entities/target_app_entity.h"
#include <QCoroTask>

#include <memory>

class IExternalSourceCaptureRepository;

// Stores the program whose window the capture button reads.
class SaveTargetAppUseCase
{
public:
    explicit SaveTargetAppUseCase(std::shared_ptr<IExternalSourceCaptureRepository> repository);

    QCoro::Task<> execute(TargetAppEntity target) const;

private:
    const std::shared_ptr<IExternalSourceCaptureRepository> m_repository;
};
