#pragma once

#include "sim_request.h"
#include "sim_response.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

class TokenLedger;

// The product's two HTTPS cloud functions under /functions: POST resolveAccessGate and POST
// updateUserStatsWithDaily, each with the bearer ID token of a signed-in account. Their request
// bodies are checked key by key; tests can script other answers and read what the client sent.
class FunctionRouter
{
public:
    explicit FunctionRouter(const TokenLedger &tokens);

    static bool owns(const SimRequest &request);
    static QStringList functionNames();
    SimResponse handle(const SimRequest &request);

    // POST /sim/cloud/answer {"function", "status", "body", "times"}.
    SimResponse addScriptedAnswer(const SimRequest &request);
    void forgetScriptedAnswers();
    // The last JSON body the function received, from anyone or from one account; nothing when
    // none came.
    std::optional<QJsonObject> lastBody(const QString &function, const QString &uid = {}) const;

private:
    struct Scripted
    {
        QString function;
        int status = 200;
        QJsonValue body;   // an object or list is sent as JSON, a text as plain text, undefined as nothing
        int remaining = 1; // -1: until /sim/cloud/reset
    };

    std::optional<SimResponse> takeScripted(const QString &function);
    static SimResponse resolveAccessGate(const QJsonObject &body);
    static SimResponse updateUserStats(const QJsonObject &body, const QString &uid);

    const TokenLedger &m_tokens;
    QList<Scripted> m_scripted;
    QHash<QString, QJsonObject> m_lastBodies;      // by function
    QHash<QString, QJsonObject> m_lastBodiesByUid; // by function + "\0" + uid
};
