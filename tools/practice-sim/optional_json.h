#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

// The gateway's records say null for what they do not know; their text forms say "none".
namespace OptionalJson {
QJsonValue toJson(const std::optional<QString> &value);
QJsonValue toJson(const std::optional<double> &value);
QString toText(const std::optional<QString> &value);
QString toText(const std::optional<double> &value);
} // namespace OptionalJson
