/*
 * Probes one address by sending a request to /api/status on the base address that ApiServerConfig
 * builds, then judges the response.
 */
#include "features/api_server/data/server_health_probe.h"

#include "core/http/http_cancel_token.h"
#include "core/http/http_client.h"
#include "features/api_server/domain/api_server_config.h"

#include <QJsonObject>

using namespace std::chrono_literals;

namespace {

// Fallback for bodies that do not parse as a JSON object; it needs exactly this spacing, so a body
// with a space after the colon does not match.
const QByteArray healthyText = QByteArrayLiteral("\"status\":\"ok\"");
const QString okStatus = QStringLiteral("ok");
const QString statusKey = QStringLiteral("status");

QUrl statusUrlOf(const QString &address)
{
    return QUrl(ApiServerConfig::baseUrlFor(address) + QStringLiteral("/api/status"));
}

} // namespace

// No interceptors are passed, so these requests skip whatever the app's other clients add.
ServerHealthProbe::ServerHealthProbe()
    : m_client(std::make_unique<HttpClient>(HttpTimeouts{500ms, 700ms, 700ms},
                                            std::vector<std::shared_ptr<HttpInterceptor>>{}))
{}

ServerHealthProbe::~ServerHealthProbe() = default;

bool ServerHealthProbe::isHealthyAnswer(const HttpResponse &response)
{
    if (response.statusCode != 200)
        return false;
    const QJsonValue json = response.json();
    if (json.isObject())
        return json.toObject().value(statusKey).toString() == okStatus;
    return response.body.contains(healthyText);
}

QCoro::Task<bool> ServerHealthProbe::isHealthy(QString address, std::shared_ptr<HttpCancelToken> cancel)
{
    try {
        HttpRequest request;
        request.url = statusUrlOf(address);
        request.cancelToken = std::move(cancel);
        const HttpResponse response = co_await m_client->send(std::move(request));
        co_return isHealthyAnswer(response);
    } catch (...) {
        co_return false;
    }
}
