/*
 * Header lookup and body reading for a received answer. json() and isTextual() work only from the
 * raw body bytes and the Content-Type header.
 */
#include "core/http/http_response.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

// The name match ignores case, and the first of repeated headers wins.
QByteArray HttpResponse::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QJsonValue HttpResponse::json() const
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (document.isObject())
        return document.object();
    if (document.isArray())
        return document.array();
    // QJsonDocument refuses a bare number, string or literal at the top, which JSON allows: read
    // it as the only element of an array.
    const QJsonDocument wrapped = QJsonDocument::fromJson("[" + body + "]", &error);
    // Wrapping "42" gives "[42]", one element. A body like "1,2" parses to two elements and an
    // empty body to none, so both give Undefined.
    if (error.error != QJsonParseError::NoError || wrapped.array().size() != 1)
        return QJsonValue(QJsonValue::Undefined);
    return wrapped.array().first();
}

bool HttpResponse::isTextual() const
{
    // Parameters are dropped, so "Application/JSON; charset=utf-8" becomes "application/json". A
    // missing header yields an empty type, which matches none of the tests.
    const QByteArray mimeType = contentType().split(';').constFirst().trimmed().toLower();
    return mimeType.startsWith("text/") || mimeType.endsWith("/json") || mimeType.endsWith("+json") ||
           mimeType.endsWith("/xml") || mimeType.endsWith("+xml") || mimeType == "application/javascript" ||
           mimeType == "application/x-www-form-urlencoded";
}
