#pragma once

#include "core/http/http_interceptor.h"
#include "core/log/i_log_repository.h"

#include <memory>

// Logs the failed exchanges of the cloud clients on the main log, with only what carries no
// credential: the method, the address without its query (where the API key travels), the status
// and the service's own error code ("EMAIL_NOT_FOUND", "PERMISSION_DENIED"). Headers and bodies
// (passwords, tokens) are never written. Requests flagged "skipErrorLog", answers with the status
// a request expects (extra "expectedStatus", such as 404 for a document read) and connection
// time-outs stay out of the file.
class CloudHttpErrorLoggingInterceptor final : public HttpInterceptor
{
public:
    static inline const QString expectedStatusFlag = QStringLiteral("expectedStatus");
    // First line of every entry this interceptor writes.
    static inline const QString header = QStringLiteral("--- CLOUD HTTP ERROR ---");

    explicit CloudHttpErrorLoggingInterceptor(std::shared_ptr<ILogRepository> log);

    void onError(const HttpFailure &failure) override;

    // The entry's text, one item per line.
    static QString logText(const HttpFailure &failure);
    // The failure as the entry shows it: same kind, the request reduced to its method and address
    // without query, no answer, and every address in the message without its query.
    static HttpFailure sanitized(const HttpFailure &failure);

private:
    std::shared_ptr<ILogRepository> m_log;
};
