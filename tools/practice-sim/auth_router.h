#pragma once

#include "sim_request.h"
#include "sim_response.h"

#include <QJsonObject>
#include <QString>

#include <optional>

class AccountDirectory;
class TokenLedger;

// The two authentication services on one port: Identity Toolkit (/v1/accounts:signInWithPassword,
// :signInWithCustomToken, :lookup) and Secure Token (/v1/token), each behind the API key check.
class AuthRouter
{
public:
    AuthRouter(const AccountDirectory &accounts, TokenLedger &tokens, const QString &apiKey);

    // True for the paths of these services.
    static bool owns(const SimRequest &request);
    SimResponse handle(const SimRequest &request);

private:
    SimResponse signInWithPassword(const QJsonObject &body);
    SimResponse signInWithCustomToken(const QJsonObject &body);
    SimResponse lookup(const QJsonObject &body);
    SimResponse refresh(const SimRequest &request);

    bool hasValidKey(const SimRequest &request) const;
    // The JSON object of the body, or the 400 answer the service gives for anything else.
    static std::optional<SimResponse> readBody(const SimRequest &request, QJsonObject *body);

    const AccountDirectory &m_accounts;
    TokenLedger &m_tokens;
    const QString m_apiKey;
};
