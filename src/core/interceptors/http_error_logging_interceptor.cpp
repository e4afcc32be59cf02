/*
 * Drops failures whose request skips the error log, and sends connection time-outs only to the
 * debug output with their URL text. It hands every other failure to the log repository at error
 * level, with HttpErrorLogText's full text and the failure attached.
 */
#include "core/interceptors/http_error_logging_interceptor.h"

#include "core/interceptors/http_error_log_text.h"

#include <QDebug>

HttpErrorLoggingInterceptor::HttpErrorLoggingInterceptor(std::shared_ptr<ILogRepository> log)
    : m_log(std::move(log))
{}

void HttpErrorLoggingInterceptor::onError(const HttpFailure &failure)
{
    if (failure.request().skipsErrorLog())
        return;
    if (failure.kind() == HttpFailure::Kind::ConnectionTimeout) {
        qDebug().noquote() << QStringLiteral("ConnectionTimeout for %1")
                                  .arg(HttpErrorLogText::urlText(failure.request().url));
        return;
    }
    m_log->logError(HttpErrorLogText::build(failure), failure);
}
