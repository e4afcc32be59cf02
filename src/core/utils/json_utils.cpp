#include "core/utils/json_utils.h"

#include "core/utils/json_format_exception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

QJsonValue parseJson(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error == QJsonParseError::NoError) {
        if (document.isObject())
            return document.object();
        if (document.isArray())
            return document.array();
    }
    // QJsonDocument may refuse a bare scalar at the top, which JSON allows: read it as the only
    // element of an array. A single element also rules out "1, 2" slipping through the wrapping.
    QJsonParseError wrappedError;
    const QJsonDocument wrapped = QJsonDocument::fromJson("[" + bytes + "]", &wrappedError);
    if (wrappedError.error == QJsonParseError::NoError && wrapped.array().size() == 1)
        return wrapped.array().first();
    // The first attempt's error text points at the caller's own bytes, not at the wrapping.
    throw JsonFormatException(error.error != QJsonParseError::NoError ? error.errorString()
                                                                      : QStringLiteral("not a JSON value"));
}

QJsonObject requireJsonMap(const QJsonValue &value)
{
    if (!value.isObject())
        throw JsonFormatException(QStringLiteral("Expected JSON object but got ") + jsonKindName(value));
    return value.toObject();
}

QString jsonKindName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("bool");
    case QJsonValue::Double:
        return QStringLiteral("number");
    case QJsonValue::String:
        return QStringLiteral("string");
    case QJsonValue::Array:
        return QStringLiteral("array");
    case QJsonValue::Object:
        return QStringLiteral("object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("undefined");
}
