#include "features/external_source_capture/domain/usecases/capture_and_crop_use_case.h"

#include "core/utils/worker_task.h"
#include "features/external_source_capture/domain/exceptions/capture_image_too_small_exception.h"
#include "features/external_source_capture/domain/exceptions/target_app_not_running_exception.h"
#include "features/external_source_capture/domain/repositories/i_external_source_capture_repository.h"
#include "features/external_source_capture/domain/services/i_source_capture_service.h"
#include "features/external_source_capture/domain/utils/png_bytes.h"

#include <algorithm>
#include <cmath>

namespace {

// The smallest side, in the picture's pixels, of a window shown in full at 100 % display scale.
constexpr double minimumSideAtFullScale = 500.0;

} // namespace

CaptureAndCropUseCase::CaptureAndCropUseCase(std::shared_ptr<IExternalSourceCaptureRepository> repository,
                                             std::shared_ptr<ISourceCaptureService> cropService,
                                             std::function<double()> mainViewPixelRatio)
    : m_repository(std::move(repository))
    , m_cropService(std::move(cropService))
    , m_mainViewPixelRatio(std::move(mainViewPixelRatio))
{}

QCoro::Task<std::optional<QByteArray>> CaptureAndCropUseCase::execute(TargetAppEntity target,
                                                                      CaptureAreaEntity area) const
{
    // Asking first spares a capture call that could only fail, and names the program to the user.
    const QList<RunningAppEntity> running = co_await m_repository->listRunningApps();
    if (std::ranges::none_of(running, [&](const RunningAppEntity &app) { return app.id() == target.id(); }))
        throw TargetAppNotRunningException(target.displayName());

    const std::optional<QByteArray> png = co_await m_repository->captureWindowPng(target);
    if (!png)
        co_return std::nullopt;

    // Read here, on the window's thread: the ratio comes from the windowing layer.
    const int minimumSide = static_cast<int>(std::lround(minimumSideAtFullScale * m_mainViewPixelRatio()));
    co_return co_await runOnWorker([png = *png, area, minimumSide, cropService = m_cropService,
                                    displayName = target.displayName()]() -> std::optional<QByteArray> {
        const QImage picture = PngBytes::decode(png);
        if (!picture.isNull() && (picture.width() < minimumSide || picture.height() < minimumSide))
            throw CaptureImageTooSmallException(displayName);
        return cropService->cropToSpecificArea(png, area);
    });
}
