#pragma once

#include "core/utils/app_exception.h"

#include <optional>

// An unsuccessful answer of the practice server: its own code and message, or one of the
// client's ("HTTP_ERROR", "UNKNOWN_ERROR", "NOT_FOUND"), with the HTTP status.
class ApiServerException final : public AppException
{
public:
    ApiServerException(QString code, QString message, std::optional<int> statusCode);

    const QString &code() const { return m_code; }
    const std::optional<int> &statusCode() const { return m_statusCode; }

    // "ApiServerException(code: <code>, message: <message>, statusCode: <status>)"
    QString toString() const override;

    bool operator==(const ApiServerException &other) const;

private:
    QString m_code;
    std::optional<int> m_statusCode;
};
