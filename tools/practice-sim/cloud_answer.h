#pragma once

#include "sim_response.h"

#include <QJsonValue>
#include <QString>

// Answers in the shapes of the public cloud services, whose error bodies differ from one service to
// the next: the client has to read each code from where its service puts it.
class CloudAnswer
{
public:
    // Identity Toolkit: {"error":{"code":400,"message":CODE,"errors":[{"message":CODE,
    // "domain":"global","reason":"invalid"}]}}, the code alone in "message".
    static SimResponse identityError(const QString &code);
    // Secure Token: {"error":{"code":400,"message":CODE,"status":"INVALID_ARGUMENT"}}.
    static SimResponse secureTokenError(const QString &code);
    // The Google API key check, shared by both authentication services: 400, a sentence as
    // message and the code API_KEY_INVALID in "details".
    static SimResponse apiKeyInvalid();
    // Google RPC errors, as the document database and the functions answer:
    // {"error":{"code":N,"message":...,"status":STATUS}}.
    static SimResponse rpcError(int status, const QString &statusName, const QString &message);
    // File storage: {"error":{"code":N,"message":...}}.
    static SimResponse storageError(int status, const QString &message);
    // JSON answers of the cloud carry a charset, as the services' own do.
    static SimResponse json(int status, const QJsonValue &value);
};
