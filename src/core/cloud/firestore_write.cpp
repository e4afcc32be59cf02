/*
 * Turns a FirestoreWrite into the REST interface's Write object, and into a text for logs. toJson
 * builds the update with the encoded fields, adds an update mask of the top-level field names only
 * when merging, then the server-time and increment transforms, then the existence precondition.
 * toString names the fields but never shows their values.
 */
#include "core/cloud/firestore_write.h"

#include "core/cloud/firestore_field_path.h"
#include "core/cloud/firestore_value_codec.h"

#include <QJsonArray>

namespace {

QJsonObject serverTimeTransform(const QString &dottedPath)
{
    // REQUEST_TIME makes the server write its own commit time into the field, so the client's
    // clock plays no part.
    return QJsonObject{{QStringLiteral("fieldPath"), FirestoreFieldPath::ofDotted(dottedPath)},
                       {QStringLiteral("setToServerValue"), QStringLiteral("REQUEST_TIME")}};
}

QJsonObject incrementTransform(const QString &dottedPath)
{
    // The amount is written as integerValue text, the same form the codec uses for integers.
    return QJsonObject{
        {QStringLiteral("fieldPath"), FirestoreFieldPath::ofDotted(dottedPath)},
        {QStringLiteral("increment"), QJsonObject{{QStringLiteral("integerValue"), QStringLiteral("1")}}}};
}

QString listText(const QStringList &items)
{
    // For example {"a", "b"} gives "[a, b]", and an empty list gives "[]".
    return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

QJsonObject FirestoreWrite::toJson(const QString &documentsRoot) const
{
    QJsonObject write{{QStringLiteral("update"),
                       QJsonObject{{QStringLiteral("name"), documentsRoot + QLatin1Char('/') + documentPath},
                                   {QStringLiteral("fields"), FirestoreValueCodec::encodeFields(fields)}}}};
    if (merge) {
        QJsonArray paths;
        // Only top-level keys enter the mask, so a map-valued field is replaced as a whole.
        for (const QString &name : fields.keys())
            paths.append(FirestoreFieldPath::ofName(name));
        write.insert(QStringLiteral("updateMask"), QJsonObject{{QStringLiteral("fieldPaths"), paths}});
    }
    // Server-time transforms come before increments; with neither, the updateTransforms key is
    // left out.
    QJsonArray transforms;
    for (const QString &path : serverTimestampFields)
        transforms.append(serverTimeTransform(path));
    for (const QString &path : incrementFields)
        transforms.append(incrementTransform(path));
    if (!transforms.isEmpty())
        write.insert(QStringLiteral("updateTransforms"), transforms);
    if (mustExist)
        write.insert(QStringLiteral("currentDocument"), QJsonObject{{QStringLiteral("exists"), *mustExist}});
    return write;
}

QString FirestoreWrite::toString() const
{
    return QStringLiteral(
               "FirestoreWrite(documentPath: %1, fields: %2, merge: %3, serverTimestampFields: %4, "
               "incrementFields: %5, mustExist: %6)")
        .arg(documentPath, listText(fields.keys()), merge ? QStringLiteral("true") : QStringLiteral("false"),
             listText(serverTimestampFields), listText(incrementFields),
             !mustExist   ? QStringLiteral("none")
             : *mustExist ? QStringLiteral("true")
                          : QStringLiteral("false"));
}
