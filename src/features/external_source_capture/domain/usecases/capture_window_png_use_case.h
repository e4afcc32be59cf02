#pragma once

#include "features/external_source_capture/domain/entities/target_app_entity.h"

#include <QByteArray>
#include <QCoroTask>
#include <optional>

#include <memory>

class IExternalSourceCaptureRepository;

// The whole window of a program as PNG, for the configuration's live view.
class CaptureWindowPngUseCase
{
public:
    explicit CaptureWindowPngUseCase(std::shared_ptr<IExternalSourceCaptureRepository> repository);

    QCoro::Task<std::optional<QByteArray>> execute(TargetAppEntity target) const;

private:
    const std::shared_ptr<IExternalSourceCaptureRepository> m_repository;
};
