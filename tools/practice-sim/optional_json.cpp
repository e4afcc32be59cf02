/*
 * Maps an absent value to JSON null or to the text "none", and a present one to its own JSON value
 * or text; doubles become text through QString::number's default formatting.
 */
#include "optional_json.h"

QJsonValue OptionalJson::toJson(const std::optional<QString> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonValue OptionalJson::toJson(const std::optional<double> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QString OptionalJson::toText(const std::optional<QString> &value)
{
    return value ? *value : QStringLiteral("none");
}

QString OptionalJson::toText(const std::optional<double> &value)
{
    return value ? QString::number(*value) : QStringLiteral("none");
}
