#pragma once

#include <QJsonObject>
#include <QString>
#include <QVariantMap>

// One document of the database: its path below the database's documents ("logs/Ab3…",
// "gateway/config/ota_releases/r1") and its fields as Qt values (see FirestoreValueCodec).
struct FirestoreDocument
{
    QString path;
    QVariantMap fields;

    // The last segment of the path.
    QString id() const;

    // documentsRoot: "projects/<project>/databases/(default)/documents", stripped from the name.
    static FirestoreDocument fromJson(const QJsonObject &document, const QString &documentsRoot);

    bool operator==(const FirestoreDocument &) const = default;
    // "FirestoreDocument(path: …, fields: {name: value, …})"
    QString toString() const;
};
