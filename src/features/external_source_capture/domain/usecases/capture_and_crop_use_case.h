#pragma once

#include "features/external_source_capture/domain/entities/capture_area_entity.h"
#include "features/external_source_capture/domain/entities/target_app_entity.h"

#include <QByteArray>
#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class IExternalSourceCaptureRepository;
class ISourceCaptureService;

// The area of the target's window, as PNG. A window below 500 pixels (times the main view's
// display scale) on either side is refused: the program is most likely minimised or hidden,
// and reading a shrunken name would only give noise.
class CaptureAndCropUseCase
{
public:
    // `mainViewPixelRatio` gives the device-pixel ratio of the main view, 1.0 when there is none.
    CaptureAndCropUseCase(std::shared_ptr<IExternalSourceCaptureRepository> repository,
                          std::shared_ptr<ISourceCaptureService> cropService,
                          std::function<double()> mainViewPixelRatio);

    // Throws TargetAppNotRunningException, CaptureImageTooSmallException, or the channel's
    // PlatformException; none when the capture gives nothing or does not decode.
    QCoro::Task<std::optional<QByteArray>> execute(TargetAppEntity target, CaptureAreaEntity area) const;

private:
    const std::shared_ptr<IExternalSourceCaptureRepository> m_repository;
    const std::shared_ptr<ISourceCaptureService> m_cropService;
    const std::function<double()> m_mainViewPixelRatio;
};
