#include "sim_response.h"

#include <QJsonDocument>

SimResponse SimResponse::json(int status, const QJsonObject &object)
{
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
