/*
 * Reads the gateway's error body from JSON and prints it for logs. The JsonReader is given the
 * name ErrorDetailsEntity to use in its errors.
 */
#include "features/gateway/domain/entities/error_details_entity.h"

#include "core/utils/json_reader.h"
#include "features/gateway/domain/entities/diagnostic_text.h"

ErrorDetailsEntity::ErrorDetailsEntity(QString message, std::optional<QStringList> stackTrace)
    : m_message(std::move(message))
    , m_stackTrace(std::move(stackTrace))
{}

ErrorDetailsEntity ErrorDetailsEntity::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, QStringLiteral("ErrorDetailsEntity"));
    return {reader.requireString(QStringLiteral("message")),
            reader.nullableStringList(QStringLiteral("stackTrace"))};
}

QString ErrorDetailsEntity::toString() const
{
    // A trace with lines a and b prints as [a, b]. An empty list prints as [], and a missing one
    // prints as null.
    const std::optional<QString> stackTrace =
        m_stackTrace
            ? std::optional(QLatin1Char('[') + m_stackTrace->join(QStringLiteral(", ")) + QLatin1Char(']'))
            : std::nullopt;
    return QStringLiteral("ErrorDetailsEntity(message: %1, stackTrace: %2)")
        .arg(m_message, DiagnosticText::of(stackTrace));
}
