/*
 * Builds FirestoreException from an HTTP failure. With no response, the status is UNAVAILABLE and
 * the HTTP status is 0. Otherwise the service's error body gives the status text and an optional
 * explanation. Each message names the request's summary.
 */
#include "core/cloud/firestore_exception.h"

#include "core/cloud/cloud_service_error.h"
#include "core/http/http_failure.h"

#include <QRegularExpression>

namespace {

// Accepts only upper-case words with digits and underscores, such as "PERMISSION_DENIED".
bool isStatusText(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Z][A-Z0-9_]*$"));
    return pattern.match(text).hasMatch();
}

} // namespace

FirestoreException::FirestoreException(QString status, int httpStatus, QString message)
    : AppException(std::move(message))
    , m_status(std::move(status))
    , m_httpStatus(httpStatus)
{}

FirestoreException FirestoreException::fromFailure(const HttpFailure &failure)
{
    const QString target = failure.request().summary();
    // With no response at all, the failure's kind, such as a time-out, is named in place of a
    // status.
    if (!failure.response())
        return FirestoreException(unavailable, 0,
                                  QStringLiteral("The cloud database could not be reached: %1 (%2)")
                                      .arg(HttpFailure::kindName(failure.kind()), target));
    const int httpStatus = failure.response()->statusCode;
    const std::optional<CloudServiceError> error = CloudServiceError::fromBody(failure.response()->body);
    // A body that does not parse, or whose status fails the pattern, gives UNKNOWN; the HTTP
    // status is kept either way.
    const QString status = error && isStatusText(error->status) ? error->status : unknown;
    // The database's explanations name paths and rules, never what the request carried.
    const QString explanation =
        error && !error->message.isEmpty() ? QStringLiteral(": ") + error->message : QString();
    return FirestoreException(status, httpStatus,
                              QStringLiteral("The cloud database answered %1 with status %2 (%3)%4")
                                  .arg(status, QString::number(httpStatus), target, explanation));
}

QString FirestoreException::toString() const
{
    return QStringLiteral("FirestoreException [%1, %2]: %3")
        .arg(m_status, QString::number(m_httpStatus), message());
}
