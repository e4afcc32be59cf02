/*
 * Implements each gateway route over the HTTP client. Every call resolves its route against the
 * host source's base URL at call time, so a change of host applies to the next request. JSON
 * bodies are checked for shape and then decoded into models. File routes carry the path in an
 * encoded query parameter, and the update route streams the script with the token header.
 */
#include "features/gateway/data/datasources/gateway_remote_data_source_impl.h"

#include "core/http/http_client.h"
#include "core/utils/app_exception.h"
#include "core/utils/json_type_error.h"
#include "core/utils/json_utils.h"
#include "core/utils/uri_component.h"
#include "features/gateway/domain/i_gateway_host_source.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Relative routes with no leading slash, so resolving them against the base path "/" keeps them
// under the host's root.
const QString infoRoute = QStringLiteral("gateway/info");
const QString filesRoute = QStringLiteral("camera/files");
const QString downloadRoute = QStringLiteral("camera/file/download");
const QString deleteRoute = QStringLiteral("camera/file/delete");
const QString releaseRoute = QStringLiteral("camera/files/release");
const QString logsRoute = QStringLiteral("logs");
const QString latestLogRoute = QStringLiteral("logs/latest");
const QString updateRoute = QStringLiteral("gateway/update");

// A body that must be a list of records: each element goes through requireJsonMap and fromJson,
// so that one bad element fails the whole list.
template <typename Model> QList<Model> modelList(const QJsonValue &body, const QString &route)
{
    // Checked before toArray, which would turn a body that is not an array into an empty list and
    // hide the error.
    if (!body.isArray())
        throw JsonTypeError(
            QStringLiteral("The body of %1 must be an array but was %2").arg(route, jsonKindName(body)));
    const QJsonArray elements = body.toArray();
    QList<Model> models;
    models.reserve(elements.size());
    for (const QJsonValue &element : elements)
        models.append(Model::fromJson(requireJsonMap(element)));
    return models;
}

// Wraps the bytes in a read-only buffer owned with the body and gives its size up front, so the
// request is streamed with a known length.
HttpBody streamOf(const QByteArray &bytes)
{
    auto buffer = std::make_shared<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return HttpBody::stream(std::move(buffer), bytes.size());
}

} // namespace

GatewayRemoteDataSourceImpl::GatewayRemoteDataSourceImpl(std::shared_ptr<HttpClient> http,
                                                         std::shared_ptr<IGatewayHostSource> host)
    : m_http(std::move(http))
    , m_host(std::move(host))
{}

QUrl GatewayRemoteDataSourceImpl::urlOf(const QString &route) const
{
    return m_host->baseUrl().resolved(QUrl(route));
}

QUrl GatewayRemoteDataSourceImpl::fileUrlOf(const QString &route, const QString &fullPath) const
{
    QUrl url = urlOf(route);
    // Encoded by hand: QUrlQuery would leave "+" and "&" of a path as they are.
    url.setQuery(QStringLiteral("fullPath=") + encodeUriComponent(fullPath), QUrl::StrictMode);
    return url;
}

QCoro::Task<GatewayInfoModel> GatewayRemoteDataSourceImpl::getGatewayInfo()
{
    const HttpResponse response = co_await m_http->get(urlOf(infoRoute));
    // requireJsonMap throws when the body is not an object, before any field is read.
    co_return GatewayInfoModel::fromJson(requireJsonMap(response.json()));
}

QCoro::Task<QList<CameraFileModel>> GatewayRemoteDataSourceImpl::getCameraFiles()
{
    const HttpResponse response = co_await m_http->get(urlOf(filesRoute));
    co_return modelList<CameraFileModel>(response.json(), filesRoute);
}

QCoro::Task<QByteArray> GatewayRemoteDataSourceImpl::downloadCameraFile(QString fullPath)
{
    const HttpResponse response = co_await m_http->get(fileUrlOf(downloadRoute, fullPath));
    co_return QByteArray(response.body);
}

QCoro::Task<> GatewayRemoteDataSourceImpl::deleteCameraFile(QString fullPath)
{
    co_await m_http->deleteResource(fileUrlOf(deleteRoute, fullPath));
}

QCoro::Task<bool> GatewayRemoteDataSourceImpl::releaseCameraFiles(QStringList fullPaths)
{
    // For two files the body is {"fullPaths": ["/a.jpg", "/b.jpg"]}.
    const QJsonObject body{{QStringLiteral("fullPaths"), QJsonArray::fromStringList(fullPaths)}};
    try {
        co_await m_http->post(urlOf(releaseRoute), HttpBody::json(QJsonDocument(body)));
    } catch (const HttpBadResponse &failure) {
        // Gateways older than the route answer 404: the caller falls back to leaving the files.
        if (failure.statusCode() != 404)
            throw;
        co_return false;
    }
    co_return true;
}

QCoro::Task<QList<LogFileModel>> GatewayRemoteDataSourceImpl::getLogFiles()
{
    const HttpResponse response = co_await m_http->get(urlOf(logsRoute));
    co_return modelList<LogFileModel>(response.json(), logsRoute);
}

QCoro::Task<LogFileModel> GatewayRemoteDataSourceImpl::getLatestLogFile()
{
    const HttpResponse response = co_await m_http->get(urlOf(latestLogRoute));
    co_return LogFileModel::fromJson(requireJsonMap(response.json()));
}

QCoro::Task<> GatewayRemoteDataSourceImpl::updateGateway(QByteArray script, std::optional<QString> token)
{
    // The text names the setting, never its value: the token must not reach a log or a screen.
    if (!token || token->trimmed().isEmpty())
        throw AppException(QStringLiteral("Gateway update refused: GATEWAY_UPDATE_TOKEN is not configured "
                                          "(VELTARO_GATEWAY_UPDATE_TOKEN)"));
    // Content-Length is set to the script's size, the same length given to the stream body.
    HttpRequest options;
    options.headers = {{tokenHeader, token->toUtf8()},
                       {QByteArrayLiteral("Content-Length"), QByteArray::number(script.size())}};
    // Resolves with no value; any failure of the upload, including a refused status, reaches the
    // caller.
    co_await m_http->post(urlOf(updateRoute), streamOf(script), std::move(options));
}
