#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// Any JSON text, including a bare string, number or literal at the top. Throws
// JsonFormatException with the parser's error text when the bytes are not JSON.
QJsonValue parseJson(const QByteArray &bytes);

// Every decoded body passes through here before a record's fromJson. Throws JsonFormatException
// "Expected JSON object but got <kind>" for anything but an object.
QJsonObject requireJsonMap(const QJsonValue &value);

// "null", "bool", "number", "string", "array", "object" or "undefined" (a missing key).
QString jsonKindName(const QJsonValue &value);
