/*
 * Sends the full text from HttpErrorLogText for each gateway HTTP failure to the gateway log,
 * except failures whose request path ends in "/gateway/info".
 */
#include "core/interceptors/gateway_http_error_logging_interceptor.h"

#include "core/interceptors/http_error_log_text.h"

GatewayHttpErrorLoggingInterceptor::GatewayHttpErrorLoggingInterceptor(
    std::shared_ptr<ILogRepository> gatewayLog)
    : m_gatewayLog(std::move(gatewayLog))
{}

void GatewayHttpErrorLoggingInterceptor::onError(const HttpFailure &failure)
{
    if (failure.request().url.path().endsWith(QLatin1String("/gateway/info")))
        return;
    m_gatewayLog->logError(HttpErrorLogText::build(failure), failure);
}
