/*
 * Builds answers from a status, a content type and a body, with JSON and error shapes on top, and
 * writes them to a responder in one pass: status line, then headers, then body.
 */
#include "sim_response.h"

#include <QHttpServerResponder>
#include <QJsonDocument>

SimResponse SimResponse::json(int status, const QJsonObject &object)
{
    // The compact form keeps the JSON on one line, and its byte count becomes the Content-Length
    // in writeTo.
    return bytes(status, QByteArrayLiteral("application/json"),
                 QJsonDocument(object).toJson(QJsonDocument::Compact));
}

SimResponse SimResponse::bytes(int status, const QByteArray &contentType, const QByteArray &body)
{
    SimResponse response;
    response.status = status;
    response.contentType = contentType;
    response.body = body;
    return response;
}

SimResponse SimResponse::noContent()
{
    // Content type and body stay empty, so writeTo sends neither a Content-Type header nor body
    // bytes.
    SimResponse response;
    response.status = 204;
    return response;
}

SimResponse SimResponse::error(int status, const QString &code, const QString &message)
{
    return json(status, QJsonObject{{QStringLiteral("error"), QJsonObject{
                                                                  {QStringLiteral("code"), code},
                                                                  {QStringLiteral("message"), message},
                                                              }}});
}

void SimResponse::writeTo(QHttpServerResponder &responder) const
{
    // The status line goes out first, and every header has to be written before the body.
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(status));
    if (!contentType.isEmpty())
        responder.writeHeader(QByteArrayLiteral("Content-Type"), contentType);
    for (const auto &[name, value] : extraHeaders)
        responder.writeHeader(name, value);
    // Example: a 200 with an empty body still carries "Content-Length: 0", while a 204 carries no
    // length header.
    if (status != 204)
        responder.writeHeader(QByteArrayLiteral("Content-Length"), QByteArray::number(body.size()));
    responder.writeBody(body);
}
