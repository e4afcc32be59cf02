#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// Field paths of the document database: names joined by ".", a name that is not a plain
// identifier written between backquotes (with \` and \\ inside). Fields are the "fields" map of a
// document, whose nested maps are mapValue.fields.
class FieldPath
{
public:
    // The names of `text`; nothing, with the reason, when it is malformed.
    static std::optional<QStringList> parse(const QString &text, QString *problem);

    static std::optional<QJsonObject> valueAt(const QJsonObject &fields, const QStringList &path);
    // Creates the maps on the way; a value on the way that is not a map is replaced by one.
    static void setAt(QJsonObject &fields, const QStringList &path, const QJsonObject &value);
    static void removeAt(QJsonObject &fields, const QStringList &path);
};
