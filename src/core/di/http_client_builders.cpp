/*
 * Builds the three HTTP clients, each new at every call with its own time-outs and at most one
 * error-logging interceptor. The first two fetch their log from the locator; the cloud one takes
 * its log as an argument.
 */
#include "core/di/http_client_builders.h"

#include "core/di/service_locator.h"
#include "core/http/http_client.h"
#include "core/interceptors/cloud_http_error_logging_interceptor.h"
#include "core/interceptors/gateway_http_error_logging_interceptor.h"
#include "core/interceptors/http_error_logging_interceptor.h"
#include "core/log/i_log_repository.h"
#include "core/log/log_names.h"

using namespace std::chrono_literals;

std::shared_ptr<HttpClient> buildDefaultHttpClient(ServiceLocator &locator)
{
    // The time-outs are given in the order connect, send, receive.
    return std::make_shared<HttpClient>(
        HttpTimeouts{2s, 6s, 6s},
        std::vector<std::shared_ptr<HttpInterceptor>>{
            std::make_shared<HttpErrorLoggingInterceptor>(locator.get<ILogRepository>())});
}

std::shared_ptr<HttpClient> buildGatewayHttpClient(ServiceLocator &locator)
{
    return std::make_shared<HttpClient>(
        HttpTimeouts{5s, 20s, 20s},
        std::vector<std::shared_ptr<HttpInterceptor>>{std::make_shared<GatewayHttpErrorLoggingInterceptor>(
            locator.get<ILogRepository>(LogNames::gatewayLog))});
}

std::shared_ptr<HttpClient> buildCloudHttpClient(std::shared_ptr<ILogRepository> log)
{
    std::vector<std::shared_ptr<HttpInterceptor>> interceptors;
    // Without a log the interceptor list stays empty, so this client's failures are never logged.
    if (log)
        interceptors.push_back(std::make_shared<CloudHttpErrorLoggingInterceptor>(std::move(log)));
    return std::make_shared<HttpClient>(HttpTimeouts{10s, 20s, 20s}, std::move(interceptors));
}
