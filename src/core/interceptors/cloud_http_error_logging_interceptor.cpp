/*
 * Writes a short, credential-free entry for each failed cloud HTTP exchange. onError skips
 * requests flagged to skip the log, answers with the status the request declared expected, and
 * connection time-outs, which go only to debug output. logText builds the entry from the method,
 * the address without its query, the status and the service's error code. sanitized rebuilds the
 * failure logged alongside it.
 */
#include "core/interceptors/cloud_http_error_logging_interceptor.h"

#include "core/cloud/cloud_service_error.h"

#include <QDebug>
#include <QRegularExpression>
#include <QStringList>

namespace {

QUrl withoutQuery(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

QString withoutQueries(QString text)
{
    static const QRegularExpression query(
        QStringLiteral("([a-zA-Z][a-zA-Z0-9+.-]*://[^\\s?#)]*)[?#][^\\s)]*"));
    return text.replace(query, QStringLiteral("\\1"));
}

bool isExpected(const HttpFailure &failure)
{
    const QVariant expected =
        failure.request().extra.value(CloudHttpErrorLoggingInterceptor::expectedStatusFlag);
    // Both must hold: the request names an expected status and the answer has exactly that status.
    // A failure with no answer at all is still logged.
    return expected.isValid() && failure.response() && failure.response()->statusCode == expected.toInt();
}

} // namespace

CloudHttpErrorLoggingInterceptor::CloudHttpErrorLoggingInterceptor(std::shared_ptr<ILogRepository> log)
    : m_log(std::move(log))
{}

void CloudHttpErrorLoggingInterceptor::onError(const HttpFailure &failure)
{
    if (failure.request().skipsErrorLog() || isExpected(failure))
        return;
    if (failure.kind() == HttpFailure::Kind::ConnectionTimeout) {
        qDebug().noquote()
            << QStringLiteral("ConnectionTimeout for %1").arg(withoutQuery(failure.request().url).toString());
        return;
    }
    const HttpFailure shown = sanitized(failure);
    m_log->logError(logText(failure), shown);
}

QString CloudHttpErrorLoggingInterceptor::logText(const HttpFailure &failure)
{
    const HttpRequest &request = failure.request();
    QStringList lines{header, QStringLiteral("REQUEST > %1 %2")
                                  .arg(QString::fromLatin1(httpMethodName(request.method)),
                                       withoutQuery(request.url).toString())};
    if (const std::optional<HttpResponse> &response = failure.response()) {
        lines.append(QStringLiteral("RESPONSE > status %1").arg(response->statusCode));
        // Only a body the service-error parser recognises, with a non-empty short code, adds an
        // ERROR line.
        const std::optional<CloudServiceError> error = CloudServiceError::fromBody(response->body);
        if (const QString code = error ? error->shortCode() : QString(); !code.isEmpty())
            lines.append(QStringLiteral("ERROR > %1").arg(code));
    } else {
        lines.append(QStringLiteral("FAILURE > %1").arg(HttpFailure::kindName(failure.kind())));
    }
    lines.append(QStringLiteral("--- END ERROR ---"));
    return lines.join(QLatin1Char('\n'));
}

HttpFailure CloudHttpErrorLoggingInterceptor::sanitized(const HttpFailure &failure)
{
    // Built from a default request, so headers, body and extra are left out; the new failure
    // carries no answer.
    HttpRequest request;
    request.method = failure.request().method;
    request.url = withoutQuery(failure.request().url);
    return HttpFailure(failure.kind(), request, withoutQueries(failure.message()));
}
