/*
 * Turns a database document's JSON into a path below the documents root and its Qt field values,
 * and formats it for logs.
 */
#include "core/cloud/firestore_document.h"

#include "core/cloud/firestore_value_codec.h"

#include <QStringList>

QString FirestoreDocument::id() const
{
    // section(-1) takes the text after the last slash: "logs/Ab3" gives "Ab3", and a path without
    // a slash is its own id.
    return path.section(QLatin1Char('/'), -1);
}

FirestoreDocument FirestoreDocument::fromJson(const QJsonObject &document, const QString &documentsRoot)
{
    QString path = document.value(QStringLiteral("name")).toString();
    // The trailing slash is part of the check, so only names below the root lose the prefix; any
    // other name is kept whole.
    if (path.startsWith(documentsRoot + QLatin1Char('/')))
        path = path.mid(documentsRoot.size() + 1);
    return FirestoreDocument{
        path, FirestoreValueCodec::decodeFields(document.value(QStringLiteral("fields")).toObject())};
}

QString FirestoreDocument::toString() const
{
    QStringList items;
    for (auto field = fields.constBegin(); field != fields.constEnd(); ++field)
        items.append(QStringLiteral("%1: %2").arg(field.key(), field.value().toString()));
    return QStringLiteral("FirestoreDocument(path: %1, fields: {%2})")
        .arg(path, items.join(QStringLiteral(", ")));
}
