#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// The body the gateway sends with a failed request.
class ErrorDetailsEntity
{
public:
    ErrorDetailsEntity(QString message, std::optional<QStringList> stackTrace);

    // "message" is required; "stackTrace", when present and not null, must be a list of strings.
    // Throws JsonTypeError otherwise.
    static ErrorDetailsEntity fromJson(const QJsonObject &json);

    const QString &message() const { return m_message; }
    const std::optional<QStringList> &stackTrace() const { return m_stackTrace; }

    bool operator==(const ErrorDetailsEntity &) const = default;
    // "ErrorDetailsEntity(message: …, stackTrace: [line, line])"
    QString toString() const;

private:
    QString m_message;
    std::optional<QStringList> m_stackTrace;
};
