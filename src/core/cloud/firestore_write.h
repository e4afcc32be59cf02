#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// One write of a commit: the document's fields, set whole or merged (only the fields given are
// touched), fields the server sets to its own time, integer fields it increases by 1, and an
// optional condition on the document's existence.
struct FirestoreWrite
{
    QString documentPath;
    QVariantMap fields;
    // The update mask is the fields' top-level names: other fields of the document stay.
    bool merge = false;
    // Dotted field paths ("lastSeenAt", "stats.updatedAt") set to the server's time.
    QStringList serverTimestampFields;
    // Dotted field paths increased by the integer 1 (a missing field becomes 1).
    QStringList incrementFields;
    // true: the write fails unless the document exists; false: unless it is missing.
    std::optional<bool> mustExist;

    // The Write of the REST interface; documentsRoot is "projects/<p>/databases/(default)/documents".
    QJsonObject toJson(const QString &documentsRoot) const;

    bool operator==(const FirestoreWrite &) const = default;
    // "FirestoreWrite(documentPath: …, fields: [names], merge: …, serverTimestampFields: […],
    // incrementFields: […], mustExist: …)"
    QString toString() const;
};
