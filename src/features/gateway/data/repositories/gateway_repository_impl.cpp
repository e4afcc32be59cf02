/*
 * Adapts the gateway data source to the domain by converting wire models to entities. The info,
 * file list and log calls await the source and convert its result. Download, delete and release
 * return the source's task directly, since there is nothing to convert. Nothing here catches, so
 * any failure from the source reaches the caller as it is.
 */
#include "features/gateway/data/repositories/gateway_repository_impl.h"

#include <algorithm>
#include <limits>

namespace {

// A battery level is a percentage; a number beyond int is no real level, and clamping keeps
// the rest of the description usable.
std::optional<int> percentOf(std::optional<qint64> value)
{
    // An absent level stays absent. A level of 87 stays 87. A wire value of 5000000000 is clamped
    // to 2147483647, so one bad number does not stop the whole description from converting.
    if (!value)
        return std::nullopt;
    return static_cast<int>(
        std::clamp<qint64>(*value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

GatewayInfoEntity infoOf(const GatewayInfoModel &model)
{
    const GatewayNodeModel &node = model.gateway;
    // Without a camera the entity holds none. A camera without capabilities keeps its name and has
    // no capabilities. The camera's battery and the gateway's battery each pass through percentOf.
    std::optional<CameraInfoEntity> camera;
    if (model.camera) {
        std::optional<CameraCapabilitiesEntity> capabilities;
        if (const auto &wire = model.camera->capabilities)
            capabilities.emplace(wire->events, wire->uilock, wire->capturetarget,
                                 percentOf(wire->batteryPercent));
        camera.emplace(model.camera->name, std::move(capabilities));
    }
    return {GatewayNodeEntity(node.name, node.version, percentOf(node.batteryPercent)), std::move(camera)};
}

CameraFileEntity fileOf(const CameraFileModel &model)
{
    // The wire timestamp is read as milliseconds since the epoch and placed in local time.
    // CameraFileEntity's equality also compares this time spec.
    return {model.fullPath, model.size, model.mimeType,
            QDateTime::fromMSecsSinceEpoch(model.timestamp, Qt::LocalTime)};
}

LogFileEntity logOf(const LogFileModel &model)
{
    return {model.fileName, model.content, model.lastModified};
}

template <typename Entity, typename Model>
QList<Entity> entitiesOf(const QList<Model> &models, Entity (*convert)(const Model &))
{
    // Gives one entity per model, in the models' order; an empty list gives an empty list.
    QList<Entity> entities;
    entities.reserve(models.size());
    std::transform(models.begin(), models.end(), std::back_inserter(entities), convert);
    return entities;
}

} // namespace

GatewayRepositoryImpl::GatewayRepositoryImpl(std::shared_ptr<IGatewayRemoteDataSource> source)
    : m_source(std::move(source))
{}

QCoro::Task<GatewayInfoEntity> GatewayRepositoryImpl::getGatewayInfo()
{
    co_return infoOf(co_await m_source->getGatewayInfo());
}

QCoro::Task<QList<CameraFileEntity>> GatewayRepositoryImpl::getCameraFiles()
{
    co_return entitiesOf(co_await m_source->getCameraFiles(), &fileOf);
}

QCoro::Task<QByteArray> GatewayRepositoryImpl::downloadCameraFile(QString fullPath)
{
    // Not a coroutine: the source's own task is returned, and the path is passed through
    // unchanged.
    return m_source->downloadCameraFile(std::move(fullPath));
}

QCoro::Task<> GatewayRepositoryImpl::deleteCameraFile(QString fullPath)
{
    return m_source->deleteCameraFile(std::move(fullPath));
}

QCoro::Task<bool> GatewayRepositoryImpl::releaseCameraFiles(QStringList fullPaths)
{
    return m_source->releaseCameraFiles(std::move(fullPaths));
}

QCoro::Task<QList<LogFileEntity>> GatewayRepositoryImpl::getLogFiles()
{
    co_return entitiesOf(co_await m_source->getLogFiles(), &logOf);
}

QCoro::Task<LogFileEntity> GatewayRepositoryImpl::getLatestLogFile()
{
    co_return logOf(co_await m_source->getLatestLogFile());
}
