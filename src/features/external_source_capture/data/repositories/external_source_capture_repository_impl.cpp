/*
 * Adapts the capture data source and the preference store to the repository interface. Plug-in
 * calls pass straight through, except the app list, whose maps become RunningAppEntity records.
 * The target app and capture area are stored as compact JSON text under their own keys and parsed
 * back on load. The last preview path is stored as a plain string. activateApp reads the stored
 * target first, so it does nothing until a target has been saved.
 */
#include "features/external_source_capture/data/repositories/external_source_capture_repository_impl.h"

#include "core/services/preference_store.h"
#include "core/utils/json_utils.h"
#include "features/external_source_capture/data/datasources/i_external_source_capture_data_source.h"

#include <QJsonDocument>

ExternalSourceCaptureRepositoryImpl::ExternalSourceCaptureRepositoryImpl(
    std::shared_ptr<IExternalSourceCaptureDataSource> dataSource,
    std::shared_ptr<PreferenceStore> preferences)
    : m_dataSource(std::move(dataSource))
    , m_preferences(std::move(preferences))
{}

QCoro::Task<QList<RunningAppEntity>> ExternalSourceCaptureRepositoryImpl::listRunningApps()
{
    const QList<QVariantMap> maps = co_await m_dataSource->listRunningApps();
    QList<RunningAppEntity> apps;
    // The result has exactly one record per map, so its size is known in advance.
    apps.reserve(maps.size());
    for (const QVariantMap &map : maps)
        apps.append(RunningAppEntity::fromMap(map));
    co_return apps;
}

QCoro::Task<std::optional<QByteArray>>
ExternalSourceCaptureRepositoryImpl::captureWindowPng(TargetAppEntity target)
{
    // A QByteArray returned here always fills the optional. A failed capture arrives as a thrown
    // exception from the data source, never as none.
    co_return co_await m_dataSource->captureWindowPng(target.id());
}

QCoro::Task<std::optional<TargetAppEntity>> ExternalSourceCaptureRepositoryImpl::loadTargetApp()
{
    const std::optional<QJsonObject> json = storedObject(targetAppKey());
    // An absent key gives none. Stored text that is not a JSON object, or that lacks a required
    // field, throws instead of being ignored.
    co_return json ? std::optional(TargetAppEntity::fromJson(*json)) : std::nullopt;
}

QCoro::Task<> ExternalSourceCaptureRepositoryImpl::saveTargetApp(TargetAppEntity target)
{
    storeObject(targetAppKey(), target.toJson());
    co_return;
}

QCoro::Task<std::optional<CaptureAreaEntity>> ExternalSourceCaptureRepositoryImpl::loadCaptureArea()
{
    const std::optional<QJsonObject> json = storedObject(captureAreaKey());
    co_return json ? std::optional(CaptureAreaEntity::fromJson(*json)) : std::nullopt;
}

QCoro::Task<> ExternalSourceCaptureRepositoryImpl::saveCaptureArea(CaptureAreaEntity area)
{
    storeObject(captureAreaKey(), area.toJson());
    co_return;
}

QCoro::Task<std::optional<QString>> ExternalSourceCaptureRepositoryImpl::loadLastPreviewPngPath()
{
    // Checking the key first makes an unset path none rather than an empty string.
    if (!m_preferences->contains(lastPngPathKey()))
        co_return std::nullopt;
    co_return m_preferences->getString(lastPngPathKey());
}

QCoro::Task<> ExternalSourceCaptureRepositoryImpl::saveLastPreviewPngPath(QString path)
{
    m_preferences->setValue(lastPngPathKey(), path);
    co_return;
}

QCoro::Task<bool> ExternalSourceCaptureRepositoryImpl::hasScreenCapturePermission()
{
    co_return co_await m_dataSource->hasScreenCapturePermission();
}

QCoro::Task<> ExternalSourceCaptureRepositoryImpl::openScreenCaptureSettings()
{
    co_await m_dataSource->openScreenCaptureSettings();
}

QCoro::Task<> ExternalSourceCaptureRepositoryImpl::activateApp()
{
    // If no target has been saved, there is no window to bring forward and no call reaches the
    // plug-in.
    const std::optional<TargetAppEntity> target = co_await loadTargetApp();
    if (target)
        co_await m_dataSource->activateApp(target->id());
}

std::optional<QJsonObject> ExternalSourceCaptureRepositoryImpl::storedObject(const QString &key) const
{
    if (!m_preferences->contains(key))
        return std::nullopt;
    // Only a JSON object passes requireJsonMap; any other parsed value, or text that does not
    // parse, fails here.
    return requireJsonMap(parseJson(m_preferences->getString(key).toUtf8()));
}

void ExternalSourceCaptureRepositoryImpl::storeObject(const QString &key, const QJsonObject &object)
{
    // The object is stored as compact text on one line, for example
    // {"x":0.1,"y":0.2,"w":0.5,"h":0.05} for a capture area.
    m_preferences->setValue(key, QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}
