#pragma once

#include <QCoroTask>

#include <memory>

class IExternalSourceCaptureRepository;

// Whether the system lets this client read other programs' windows.
class HasScreenCapturePermissionUseCase
{
public:
    explicit HasScreenCapturePermissionUseCase(std::shared_ptr<IExternalSourceCaptureRepository> repository);

    QCoro::Task<bool> execute() const;

private:
    const std::shared_ptr<IExternalSourceCaptureRepository> m_repository;
};
