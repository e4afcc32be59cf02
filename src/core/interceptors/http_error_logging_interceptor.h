#pragma once

#include "core/http/http_interceptor.h"
#include "core/log/i_log_repository.h"

#include <memory>

// Logs every failed exchange of the practice server client in full on the main log. Status
// probes ask not to be logged, and connection time-outs are the daily weather of a practice
// network: both stay out of the file.
class HttpErrorLoggingInterceptor final : public HttpInterceptor
{
public:
    explicit HttpErrorLoggingInterceptor(std::shared_ptr<ILogRepository> log);

    void onError(const HttpFailure &failure) override;

private:
    std::shared_ptr<ILogRepository> m_log;
};
