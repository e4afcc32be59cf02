/*
 * Declares the repository that reaches the capture plug-in through a data source. It keeps the
 * chosen target app, the capture area and the last preview PNG path in the preference store. The
 * three key functions are public and static, so other code can address the same preference
 * entries.
 */
#pragma once

#include "features/external_source_capture/domain/repositories/i_external_source_capture_repository.h"

#include <memory>

class IExternalSourceCaptureDataSource;
class PreferenceStore;

// The plug-in's answers as records, and the configuration as JSON texts in the preference store.
class ExternalSourceCaptureRepositoryImpl final : public IExternalSourceCaptureRepository
{
public:
    ExternalSourceCaptureRepositoryImpl(std::shared_ptr<IExternalSourceCaptureDataSource> dataSource,
                                        std::shared_ptr<PreferenceStore> preferences);

    // The target and area keys each hold a JSON object as text. The last PNG path key holds a
    // plain path string.
    static QString targetAppKey() { return QStringLiteral("source_capture.targetApp"); }
    static QString captureAreaKey() { return QStringLiteral("source_capture.captureArea"); }
    static QString lastPngPathKey() { return QStringLiteral("source_capture.lastPngPath"); }

    QCoro::Task<QList<RunningAppEntity>> listRunningApps() override;
    QCoro::Task<std::optional<QByteArray>> captureWindowPng(TargetAppEntity target) override;

    QCoro::Task<std::optional<TargetAppEntity>> loadTargetApp() override;
    QCoro::Task<> saveTargetApp(TargetAppEntity target) override;
    QCoro::Task<std::optional<CaptureAreaEntity>> loadCaptureArea() override;
    QCoro::Task<> saveCaptureArea(CaptureAreaEntity area) override;
    QCoro::Task<std::optional<QString>> loadLastPreviewPngPath() override;
    QCoro::Task<> saveLastPreviewPngPath(QString path) override;

    QCoro::Task<bool> hasScreenCapturePermission() override;
    QCoro::Task<> openScreenCaptureSettings() override;
    QCoro::Task<> activateApp() override;

private:
    // The JSON object stored under `key`; none when absent. Text that is not a JSON object fails.
    std::optional<QJsonObject> storedObject(const QString &key) const;
    // Overwrites any earlier text under the key as a whole; nothing is merged.
    void storeObject(const QString &key, const QJsonObject &object);

    // Both are shared and const, so they are fixed at construction and every call uses the same
    // source and store.
    const std::shared_ptr<IExternalSourceCaptureDataSource> m_dataSource;
    const std::shared_ptr<PreferenceStore> m_preferences;
};
