/*
 * Builds the error bodies of the simulated cloud services and serialises every answer as compact
 * JSON with a UTF-8 charset. Each error helper assembles the nested "error" object its service
 * uses and hands it to json(), which picks array or object serialisation and wraps the bytes in a
 * SimResponse with the given status.
 */
#include "cloud_answer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

SimResponse CloudAnswer::identityError(const QString &code)
{
    // The one entry of "errors" repeats the code as its message, so a client reading either place
    // finds the same code.
    const QJsonObject detail{{QStringLiteral("message"), code},
                             {QStringLiteral("domain"), QStringLiteral("global")},
                             {QStringLiteral("reason"), QStringLiteral("invalid")}};
    return json(400, QJsonObject{{QStringLiteral("error"), QJsonObject{
                                                               {QStringLiteral("code"), 400},
                                                               {QStringLiteral("message"), code},
                                                               {QStringLiteral("errors"), QJsonArray{detail}},
                                                           }}});
}

SimResponse CloudAnswer::secureTokenError(const QString &code)
{
    // Secure Token errors are plain RPC errors fixed at 400 and INVALID_ARGUMENT, with the code as
    // message.
    return rpcError(400, QStringLiteral("INVALID_ARGUMENT"), code);
}

SimResponse CloudAnswer::apiKeyInvalid()
{
    const QString message = QStringLiteral("API key not valid. Please pass a valid API key.");
    // The ErrorInfo entry of "details" is where API_KEY_INVALID sits; "message" only carries the
    // sentence.
    const QJsonObject reason{
        {QStringLiteral("@type"), QStringLiteral("type.googleapis.com/google.rpc.ErrorInfo")},
        {QStringLiteral("reason"), QStringLiteral("API_KEY_INVALID")},
        {QStringLiteral("domain"), QStringLiteral("googleapis.com")}};
    const QJsonObject detail{{QStringLiteral("message"), message},
                             {QStringLiteral("domain"), QStringLiteral("global")},
                             {QStringLiteral("reason"), QStringLiteral("badRequest")}};
    // This body carries both the "errors" list and the RPC "status" and "details", unlike
    // identityError, which has no status.
    return json(400, QJsonObject{{QStringLiteral("error"),
                                  QJsonObject{
                                      {QStringLiteral("code"), 400},
                                      {QStringLiteral("message"), message},
                                      {QStringLiteral("errors"), QJsonArray{detail}},
                                      {QStringLiteral("status"), QStringLiteral("INVALID_ARGUMENT")},
                                      {QStringLiteral("details"), QJsonArray{reason}},
                                  }}});
}

SimResponse CloudAnswer::rpcError(int status, const QString &statusName, const QString &message)
{
    return json(status, QJsonObject{{QStringLiteral("error"), QJsonObject{
                                                                  {QStringLiteral("code"), status},
                                                                  {QStringLiteral("message"), message},
                                                                  {QStringLiteral("status"), statusName},
                                                              }}});
}

SimResponse CloudAnswer::storageError(int status, const QString &message)
{
    // Unlike rpcError there is no "status" key; the caller's message goes in unchanged.
    return json(status, QJsonObject{{QStringLiteral("error"), QJsonObject{
                                                                  {QStringLiteral("code"), status},
                                                                  {QStringLiteral("message"), message},
                                                              }}});
}

SimResponse CloudAnswer::json(int status, const QJsonValue &value)
{
    // Anything that is not an array goes through toObject(), so a scalar value such as a number is
    // written as an empty object {}.
    const QByteArray body = value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                            : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    return SimResponse::bytes(status, QByteArrayLiteral("application/json; charset=UTF-8"), body);
}
