#pragma once

#include "core/http/http_request.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

// An answer as it arrived: status, headers in arrival order and the whole body.
struct HttpResponse
{
    int statusCode = 0;
    QByteArray reasonPhrase;
    HttpHeaders headers;
    QByteArray body;

    QByteArray header(const QByteArray &name) const;
    QByteArray contentType() const { return header("Content-Type"); }
    // The body read as JSON; an undefined value when it is not JSON.
    QJsonValue json() const;
    QString text() const { return QString::fromUtf8(body); }
    bool isTextual() const;
};
