#pragma once

#include "cloud_time.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

// The documents of the one database the simulator keeps, whatever project the client names:
// held in memory, written to <data>/cloud/firestore.json after every commit. Paths are relative
// to ".../documents", e.g. "logs/AbC" or "gateway/config/ota_releases/116".
//
// Transactions are optimistic: a transaction remembers the update time of every document read
// through it, and its commit is refused with ABORTED when one of them changed in between.
class FirestoreStore
{
public:
    class StorageError : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    struct Document
    {
        QString path;
        QJsonObject fields; // normalized values
        CloudTime createTime;
        CloudTime updateTime;
    };

    struct FieldTransform
    {
        enum class Kind
        {
            requestTime,
            increment,
            maximum,
            minimum,
            appendMissingElements,
            removeAllFromArray,
        };
        QStringList path;
        Kind kind = Kind::requestTime;
        QJsonObject operand; // increment, maximum, minimum
        QJsonArray elements; // the array transforms
    };

    struct Write
    {
        enum class Kind
        {
            update,
            remove,
            transform,
        };
        Kind kind = Kind::update;
        QString path;
        QJsonObject fields;
        std::optional<QList<QStringList>> mask; // update only; merge semantics when present
        QList<FieldTransform> transforms;
        std::optional<bool> mustExist;
        std::optional<CloudTime> mustHaveUpdateTime;
    };

    struct WriteResult
    {
        std::optional<CloudTime> updateTime; // none after a deletion
        QJsonArray transformResults;
    };

    struct Failure
    {
        int status;
        QString statusName;
        QString message;
        QString path; // the document the message names by its path, for the caller to write its full name
    };

    struct CommitResult
    {
        std::optional<Failure> failure;
        QList<WriteResult> results;
        CloudTime commitTime;
    };

    explicit FirestoreStore(const QString &file);

    // Reads the file when it exists; false, with the reason, when it is damaged.
    bool load(QString *problem);

    std::optional<Document> document(const QString &path) const;
    // The documents of the collection `collectionId` right under `parentPath` ("" for the root),
    // or at any depth below it with `allDescendants`; in path order.
    QList<Document> collection(const QString &parentPath, const QString &collectionId,
                               bool allDescendants) const;
    // For the control route: the documents of the collection at `path`, the document at `path`,
    // or all documents when `path` is empty.
    QList<Document> documentsAt(const QString &path) const;

    QString beginTransaction(bool readOnly);
    bool hasTransaction(const QString &id) const;
    // Remembers what `path` looked like (its update time, or that it was missing) when the
    // transaction first read it.
    void noteRead(const QString &transaction, const QString &path);
    bool rollback(const QString &transaction);

    // Applies all writes or none; `transaction` may be empty. Throws StorageError when the file
    // cannot be written (the change stays in memory).
    CommitResult commit(const QList<Write> &writes, const QString &transaction);

private:
    struct Transaction
    {
        bool readOnly = false;
        QHash<QString, std::optional<CloudTime>> reads;
    };

    static std::optional<Failure> apply(QMap<QString, Document> &documents, const Write &write,
                                        const CloudTime &commitTime, WriteResult *result);
    static QJsonObject transformed(const QJsonObject &fields, const FieldTransform &transform,
                                   const CloudTime &commitTime, QJsonObject *result);
    void save() const;

    QString m_file;
    QMap<QString, Document> m_documents;
    QHash<QString, Transaction> m_transactions;
    QList<QString> m_transactionOrder;
};
