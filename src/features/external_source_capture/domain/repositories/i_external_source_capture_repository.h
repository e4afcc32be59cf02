#pragma once

#include "features/external_source_capture/domain/entities/capture_area_entity.h"
#include "features/external_source_capture/domain/entities/running_app_entity.h"
#include "features/external_source_capture/domain/entities/target_app_entity.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

// The other program's window and the stored choice of what to read in it. Channel failures
// travel as PlatformException; a stored text that does not read back fails its load.
class IExternalSourceCaptureRepository
{
public:
    virtual ~IExternalSourceCaptureRepository() = default;

    virtual QCoro::Task<QList<RunningAppEntity>> listRunningApps() = 0;
    // The target's window as PNG bytes; none when there is nothing to show.
    virtual QCoro::Task<std::optional<QByteArray>> captureWindowPng(TargetAppEntity target) = 0;

    virtual QCoro::Task<std::optional<TargetAppEntity>> loadTargetApp() = 0;
    virtual QCoro::Task<> saveTargetApp(TargetAppEntity target) = 0;
    virtual QCoro::Task<std::optional<CaptureAreaEntity>> loadCaptureArea() = 0;
    virtual QCoro::Task<> saveCaptureArea(CaptureAreaEntity area) = 0;
    virtual QCoro::Task<std::optional<QString>> loadLastPreviewPngPath() = 0;
    virtual QCoro::Task<> saveLastPreviewPngPath(QString path) = 0;

    virtual QCoro::Task<bool> hasScreenCapturePermission() = 0;
    virtual QCoro::Task<> openScreenCaptureSettings() = 0;
    // Brings the stored target program's window forward where the platform allows it.
    virtual QCoro::Task<> activateApp() = 0;
};
