#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// Strict reading of one JSON record's fields. Every failure is a JsonTypeError that names the
// record, the key, the kind expected and the kind found, so that a log line alone tells which
// side of the link is wrong.
class JsonReader
{
public:
    JsonReader(const QJsonObject &object, QString recordName);

    QString requireString(const QString &key) const;
    // Any JSON number, truncated toward zero: servers are free to send 12.0 or 12.
    qint64 requireInt(const QString &key) const;
    QJsonObject requireObject(const QString &key) const;
    QJsonArray requireArray(const QString &key) const;
    // An array whose elements must all be objects; the first that is not fails the whole read.
    QList<QJsonObject> requireObjectList(const QString &key) const;

    // Absent or null give an empty text; another kind still fails.
    QString optionalString(const QString &key) const;
    // Absent or null give no value, so that an empty text stays distinguishable from none.
    std::optional<QString> nullableString(const QString &key) const;
    // Absent or null give no value.
    std::optional<QJsonObject> optionalObject(const QString &key) const;

private:
    // subject: the quoted key, with an index for an element of a list.
    [[noreturn]] void fail(const QString &subject, const QString &expected, const QString &found) const;
    [[noreturn]] void failKind(const QString &subject, const QString &expected,
                               const QJsonValue &value) const;

    QJsonObject m_object;
    QString m_recordName;
};
