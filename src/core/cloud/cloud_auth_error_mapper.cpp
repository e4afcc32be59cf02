/*
 * Turns a failed HTTP exchange with the authentication service into a CloudAuthException. No
 * response at all gives network-request-failed. An answer without a code-shaped error gives
 * internal-error with the status. Otherwise the service's upper-case code goes through a fixed
 * table, or is lowered and hyphenated when the table has no entry. Messages carry only the request
 * summary, the status, the code or the text after the code. endsSession then tells which of the
 * resulting codes mean the session cannot be refreshed any more.
 */
#include "core/cloud/cloud_auth_error_mapper.h"

#include "core/cloud/cloud_service_error.h"
#include "core/http/http_failure.h"

#include <QHash>

namespace {

// Built once on first use. Several service codes share one client code: TOKEN_EXPIRED,
// INVALID_REFRESH_TOKEN and USER_NOT_FOUND all give user-token-expired, which endsSession treats
// as the end of the session.
const QHash<QString, QString> &knownCodes()
{
    static const QHash<QString, QString> codes{
        {QStringLiteral("EMAIL_NOT_FOUND"), CloudAuthException::userNotFound},
        {QStringLiteral("INVALID_PASSWORD"), CloudAuthException::wrongPassword},
        {QStringLiteral("USER_DISABLED"), CloudAuthException::userDisabled},
        {QStringLiteral("INVALID_EMAIL"), CloudAuthException::invalidEmail},
        {QStringLiteral("INVALID_LOGIN_CREDENTIALS"), CloudAuthException::invalidCredential},
        {QStringLiteral("INVALID_CREDENTIAL"), CloudAuthException::invalidCredential},
        {QStringLiteral("INVALID_IDP_RESPONSE"), CloudAuthException::invalidCredential},
        {QStringLiteral("INVALID_CUSTOM_TOKEN"), CloudAuthException::invalidCustomToken},
        {QStringLiteral("CREDENTIAL_MISMATCH"), CloudAuthException::customTokenMismatch},
        {QStringLiteral("TOO_MANY_ATTEMPTS_TRY_LATER"), CloudAuthException::tooManyRequests},
        {QStringLiteral("TOKEN_EXPIRED"), CloudAuthException::userTokenExpired},
        {QStringLiteral("INVALID_REFRESH_TOKEN"), CloudAuthException::userTokenExpired},
        {QStringLiteral("USER_NOT_FOUND"), CloudAuthException::userTokenExpired},
        {QStringLiteral("CREDENTIAL_TOO_OLD_LOGIN_AGAIN"), CloudAuthException::requiresRecentLogin},
    };
    return codes;
}

QString kebabCase(const QString &serverCode)
{
    return serverCode.toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
}

} // namespace

CloudAuthException CloudAuthErrorMapper::fromFailure(const HttpFailure &failure)
{
    // The request summary is the only description of the target that goes into any message built
    // here.
    const QString target = failure.request().summary();
    // Without a response the exchange failed before any answer, so the failure's kind is reported
    // instead of a status.
    if (!failure.response())
        return CloudAuthException(CloudAuthException::networkRequestFailed,
                                  QStringLiteral("A network error (%1) occurred while reaching the "
                                                 "authentication service (%2)")
                                      .arg(HttpFailure::kindName(failure.kind()), target));

    // Only the code and the text after it are taken from the answer: prose of the service (a JSON
    // parse error, say) may quote what the request sent.
    const std::optional<CloudServiceError> error = CloudServiceError::fromBody(failure.response()->body);
    const QString serverCode = error ? error->shortCode() : QString();
    // A non-JSON body, or an error object whose message and status are both prose, lands here with
    // only the HTTP status, e.g. a 502 gives internal-error.
    if (serverCode.isEmpty())
        return CloudAuthException(CloudAuthException::internalError,
                                  QStringLiteral("The authentication service answered with status %1 (%2)")
                                      .arg(QString::number(failure.response()->statusCode), target));
    // Empty when the message is the bare code, e.g. "EMAIL_NOT_FOUND", so the fallback text names
    // the code instead.
    const QString detail = error->messageDetail();
    return CloudAuthException(
        codeFor(serverCode),
        detail.isEmpty()
            ? QStringLiteral("The authentication service refused the request (%1)").arg(serverCode)
            : detail);
}

QString CloudAuthErrorMapper::codeFor(const QString &serverCode)
{
    // The kebab-case default is computed even when the table has an entry, since value() takes its
    // default as an argument.
    return knownCodes().value(serverCode, kebabCase(serverCode));
}

bool CloudAuthErrorMapper::endsSession(const QString &code)
{
    // Any other code, such as too-many-requests or network-request-failed, gives false.
    return code == CloudAuthException::userTokenExpired || code == CloudAuthException::userDisabled;
}
