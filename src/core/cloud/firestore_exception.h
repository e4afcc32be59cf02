#pragma once

#include "core/utils/app_exception.h"

class HttpFailure;

// A refusal or failure of the document database: its status text ("ABORTED",
// "PERMISSION_DENIED", "NOT_FOUND"…) and the HTTP status (0 when the service could not be
// reached, with the status "UNAVAILABLE").
class FirestoreException final : public AppException
{
public:
    static inline const QString aborted = QStringLiteral("ABORTED");
    static inline const QString alreadyExists = QStringLiteral("ALREADY_EXISTS");
    static inline const QString failedPrecondition = QStringLiteral("FAILED_PRECONDITION");
    static inline const QString notFound = QStringLiteral("NOT_FOUND");
    static inline const QString unavailable = QStringLiteral("UNAVAILABLE");
    static inline const QString unknown = QStringLiteral("UNKNOWN");

    FirestoreException(QString status, int httpStatus, QString message);

    static FirestoreException fromFailure(const HttpFailure &failure);

    const QString &status() const { return m_status; }
    int httpStatus() const { return m_httpStatus; }
    // "FirestoreException [<status>, <http status>]: <message>"
    QString toString() const override;

private:
    QString m_status;
    int m_httpStatus;
};
