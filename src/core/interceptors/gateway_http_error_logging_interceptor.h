#pragma once

#include "core/http/http_interceptor.h"
#include "core/log/i_log_repository.h"

#include <memory>

// Logs every failed exchange of the gateway client in full on the gateway log, except the
// heartbeat ("/gateway/info"), whose failures only mean the gateway is away.
class GatewayHttpErrorLoggingInterceptor final : public HttpInterceptor
{
public:
    explicit GatewayHttpErrorLoggingInterceptor(std::shared_ptr<ILogRepository> gatewayLog);

    void onError(const HttpFailure &failure) override;

private:
    std::shared_ptr<ILogRepository> m_gatewayLog;
};
