#pragma once

#include "core/cloud/cloud_config.h"
#include "core/cloud/cloud_service_url.h"
#include "core/cloud/firestore_document.h"
#include "core/cloud/firestore_write.h"
#include "core/http/http_request.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QVariantMap>

#include <chrono>
#include <memory>
#include <optional>

class CloudAuthClient;
class HttpClient;

// The client of the document database (Cloud Firestore REST v1). Every call carries the API key
// as "?key=" and, when a user is signed in, "Authorization: Bearer <ID token>". Paths are written
// below the database's documents: "logs", "gateway/config/ota_releases/r1". Failures are
// FirestoreException.
class FirestoreClient final
{
public:
    // Attempts of a transaction that the database aborts because of a concurrent writer.
    static constexpr int transactionAttempts = 5;

    FirestoreClient(std::shared_ptr<HttpClient> http, CloudConfig config,
                    std::shared_ptr<CloudAuthClient> auth);

    // Adds a document with a new 20-character id to the collection, the server's time written in
    // the named fields; answers the id.
    QCoro::Task<QString> addDocument(QString collectionPath, QVariantMap fields,
                                     QStringList serverTimestampFields = {});
    // None when the document does not exist.
    QCoro::Task<std::optional<FirestoreDocument>> getDocument(QString documentPath);
    // The first `limit` documents of the collection `collectionId` under `parentPath` (a document
    // path, empty for a top-level collection), ordered by one field.
    QCoro::Task<QList<FirestoreDocument>> queryLatest(QString parentPath, QString collectionId,
                                                      QString orderByField, bool descending, int limit);
    // All writes at once, or none.
    QCoro::Task<> commit(QList<FirestoreWrite> writes);
    // In one transaction: reads the document and, when it is missing, creates it with these fields
    // (the server's time in serverTimestampFields) together with writesIfCreated; writesAlways are
    // committed in the same transaction either way. Answers whether this call created it. Retried
    // when the database aborts the transaction; another writer creating it first answers false.
    QCoro::Task<bool> createIfMissing(QString documentPath, QVariantMap fields,
                                      QStringList serverTimestampFields = {},
                                      QList<FirestoreWrite> writesIfCreated = {},
                                      QList<FirestoreWrite> writesAlways = {});

private:
    void requireConfigured() const;
    QString documentsRoot() const;
    // <firestore>/v1/projects/<p>/databases/(default)/documents<suffix>?key=…[&extra]
    QUrl documentsUrl(const QString &encodedSuffix, const CloudServiceUrl::Query &extra = {}) const;
    QCoro::Task<HttpHeaders> authorizationHeaders();
    QCoro::Task<QJsonValue> post(QUrl url, QJsonObject body);
    QCoro::Task<std::optional<FirestoreDocument>> read(QString documentPath, QString transaction);
    QCoro::Task<> commitIn(QList<FirestoreWrite> writes, QString transaction);
    QCoro::Task<QString> beginTransaction();
    // Releases a transaction that wrote nothing; a failure here changes nothing for the caller.
    QCoro::Task<> rollback(QString transaction);
    // One attempt of createIfMissing; none when the database aborted it.
    QCoro::Task<std::optional<bool>> tryCreateIfMissing(FirestoreWrite creation,
                                                        QList<FirestoreWrite> writesIfCreated,
                                                        QList<FirestoreWrite> writesAlways);

    std::shared_ptr<HttpClient> m_http;
    const CloudConfig m_config;
    std::shared_ptr<CloudAuthClient> m_auth;
};
