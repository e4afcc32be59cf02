#pragma once

#include <QJsonValue>

#include <optional>

// A model's optional field as it goes back to JSON: null when it has no value.
template <typename T> QJsonValue jsonValueOf(const std::optional<T> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}
