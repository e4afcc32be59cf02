#pragma once

#include "core/utils/app_exception.h"

// A refusal or failure of the cloud authentication service. The code is the one the sign-in
// screen's texts are keyed by ("user-not-found", "wrong-password", "network-request-failed"…);
// the message is the service's explanation, or a short English one. Neither ever holds a
// credential.
class CloudAuthException final : public AppException
{
public:
    static inline const QString invalidEmail = QStringLiteral("invalid-email");
    static inline const QString userDisabled = QStringLiteral("user-disabled");
    static inline const QString userNotFound = QStringLiteral("user-not-found");
    static inline const QString wrongPassword = QStringLiteral("wrong-password");
    static inline const QString invalidCredential = QStringLiteral("invalid-credential");
    static inline const QString invalidCustomToken = QStringLiteral("invalid-custom-token");
    static inline const QString customTokenMismatch = QStringLiteral("custom-token-mismatch");
    static inline const QString tooManyRequests = QStringLiteral("too-many-requests");
    static inline const QString userTokenExpired = QStringLiteral("user-token-expired");
    static inline const QString requiresRecentLogin = QStringLiteral("requires-recent-login");
    static inline const QString networkRequestFailed = QStringLiteral("network-request-failed");
    static inline const QString internalError = QStringLiteral("internal-error");
    static inline const QString noCurrentUser = QStringLiteral("no-current-user");

    CloudAuthException(QString code, QString message);

    const QString &code() const { return m_code; }
    // "CloudAuthException [<code>]: <message>"
    QString toString() const override;

private:
    QString m_code;
};
