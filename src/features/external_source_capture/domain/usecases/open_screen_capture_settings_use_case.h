#pragma once

#include <QCoroTask>

#include <memory>

class IExternalSourceCaptureRepository;

// Opens the system page where the user grants the screen capture permission, where there is one.
class OpenScreenCaptureSettingsUseCase
{
public:
    explicit OpenScreenCaptureSettingsUseCase(std::shared_ptr<IExternalSourceCaptureRepository> repository);

    QCoro::Task<> execute() const;

private:
    const std::shared_ptr<IExternalSourceCaptureRepository> m_repository;
};
