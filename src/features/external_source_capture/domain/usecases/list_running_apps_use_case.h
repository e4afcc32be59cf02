#pragma once

#include "features/external_source_capture/domain/entities/running_app_entity.h"
#include <QCoroTask>
#include <QList>

#include <memory>

class IExternalSourceCaptureRepository;

// The programs that show a window now, for the user to choose the target among them.
class ListRunningAppsUseCase
{
public:
    explicit ListRunningAppsUseCase(std::shared_ptr<IExternalSourceCaptureRepository> repository);

    QCoro::Task<QList<RunningAppEntity>> execute() const;

private:
    const std::shared_ptr<IExternalSourceCaptureRepository> m_repository;
};
