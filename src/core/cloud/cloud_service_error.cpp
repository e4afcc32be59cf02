/*
 * Reads the error object of a service's JSON answer and splits its message into a leading
 * upper-case code and the detail after " : ". Callers can then use the code without relaying the
 * rest of the message.
 */
#include "core/cloud/cloud_service_error.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

const QString separator = QStringLiteral(" : ");

bool isCode(const QString &text)
{
    // Whole-string match: an upper-case letter, then any upper-case letters, digits or
    // underscores. "EMAIL_NOT_FOUND" passes; "Invalid JSON" does not.
    static const QRegularExpression pattern(QStringLiteral("^[A-Z][A-Z0-9_]*$"));
    return pattern.match(text).hasMatch();
}

} // namespace

std::optional<CloudServiceError> CloudServiceError::fromBody(const QByteArray &body)
{
    // Invalid JSON gives an empty document whose object has no "error", so such a body also ends
    // as none.
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonValue error = document.object().value(QStringLiteral("error"));
    if (!error.isObject())
        return std::nullopt;
    const QJsonObject object = error.toObject();
    return CloudServiceError{.code = object.value(QStringLiteral("code")).toInt(),
                             .message = object.value(QStringLiteral("message")).toString(),
                             .status = object.value(QStringLiteral("status")).toString()};
}

QString CloudServiceError::messageCode() const
{
    const qsizetype end = message.indexOf(separator);
    // With no separator, the whole trimmed message is the candidate, e.g. "EMAIL_NOT_FOUND".
    const QString head = (end < 0 ? message : message.left(end)).trimmed();
    return isCode(head) ? head : QString();
}

QString CloudServiceError::messageDetail() const
{
    const qsizetype end = message.indexOf(separator);
    // Detail is given only after a recognised code, so prose that merely contains " : " yields
    // nothing.
    if (end < 0 || messageCode().isEmpty())
        return {};
    return message.mid(end + separator.size()).trimmed();
}

QString CloudServiceError::shortCode() const
{
    if (const QString code = messageCode(); !code.isEmpty())
        return code;
    return isCode(status) ? status : QString();
}

QString CloudServiceError::toString() const
{
    return QStringLiteral("CloudServiceError(code: %1, message: %2, status: %3)")
        .arg(QString::number(code), message, status);
}
