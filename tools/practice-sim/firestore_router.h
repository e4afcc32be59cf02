#pragma once

#include "firestore_store.h"
#include "sim_request.h"
#include "sim_response.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

class TokenLedger;

// The document database's REST interface under /v1/projects/<project>/databases/(default)/documents:
// create, get, commit, beginTransaction, rollback, batchGet and runQuery (from, orderBy, limit,
// offset). Every call needs the bearer ID token of a signed-in account, and every body is checked
// field by field, unknown names included, as the service's own JSON reader does.
class FirestoreRouter
{
public:
    FirestoreRouter(FirestoreStore &store, const TokenLedger &tokens);

    static bool owns(const SimRequest &request);
    SimResponse handle(const SimRequest &request);

private:
    struct Call
    {
        const SimRequest &request;
        QString project;
        QString database;
        QStringList path; // below ".../documents"
        QString verb;     // "commit", "runQuery", …; empty for plain document calls
        QJsonObject body;
    };

    SimResponse route(Call &call);
    SimResponse createDocument(const Call &call);
    SimResponse getDocument(const Call &call);
    SimResponse commit(const Call &call);
    SimResponse beginTransaction(const Call &call);
    SimResponse rollback(const Call &call);
    SimResponse batchGet(const Call &call);
    SimResponse runQuery(const Call &call);

    // Parses writes[index]; the 400 answer when it is malformed.
    std::optional<SimResponse> readWrite(const Call &call, const QJsonValue &value, qsizetype index,
                                         FirestoreStore::Write *write) const;
    std::optional<SimResponse> readTransforms(const QJsonValue &value, const QString &where,
                                              FirestoreStore::Write *write) const;
    // The document path of a full document name of this project and database.
    std::optional<QString> pathOfName(const Call &call, const QJsonValue &name, const QString &where,
                                      QString *problem) const;
    // A transaction id read from a body or a query; the 400 answer when it is not a live one.
    std::optional<SimResponse> checkTransaction(const QString &transaction) const;

    static QString rootName(const Call &call);
    static QString nameOf(const Call &call, const QString &path);
    static QJsonObject documentJson(const Call &call, const FirestoreStore::Document &document,
                                    const std::optional<QList<QStringList>> &mask = std::nullopt);
    static SimResponse failure(const Call &call, const FirestoreStore::Failure &failure);
    static SimResponse invalid(const QString &message);

    FirestoreStore &m_store;
    const TokenLedger &m_tokens;
};
