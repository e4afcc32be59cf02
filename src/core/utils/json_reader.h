#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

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
    // Any JSON number as a real: an integer written as 0 reads as 0.0.
    double requireDouble(const QString &key) const;
    bool requireBool(const QString &key) const;
    QJsonObject requireObject(const QString &key) const;
    QJsonArray requireArray(const QString &key) const;
    // An array whose elements must all be objects; the first that is not fails the whole read.
    QList<QJsonObject> requireObjectList(const QString &key) const;

    // Absent or null give an empty text; another kind still fails.
    QString optionalString(const QString &key) const;
    // Absent or null give no value, so that an empty text stays distinguishable from none.
    std::optional<QString> nullableString(const QString &key) const;
    // Absent or null give no value; any other number is truncated toward zero as in requireInt.
    // A number written as text still fails: the two sides agree on JSON numbers.
    std::optional<qint64> nullableInt(const QString &key) const;
    // Absent or null give no value.
    std::optional<QJsonObject> optionalObject(const QString &key) const;
    // Absent or null give no value; otherwise an array whose elements must all be strings.
    std::optional<QStringList> nullableStringList(const QString &key) const;

private:
    using IsKind = bool (QJsonValue::*)() const;

    // The value under the key when it is of the kind; fails otherwise (missing included).
    QJsonValue require(const QString &key, IsKind isKind, const QString &expected) const;
    // No value when absent or null; else as require.
    std::optional<QJsonValue> nullable(const QString &key, IsKind isKind, const QString &expected) const;
    // Fails at the first element of another kind, naming its index.
    void requireElements(const QString &key, const QJsonArray &array, IsKind isKind,
                         const QString &expected) const;
    qint64 wholeNumber(const QString &key, const QJsonValue &value) const;
    // subject: the quoted key, with an index for an element of a list.
    [[noreturn]] void fail(const QString &subject, const QString &expected, const QString &found) const;
    [[noreturn]] void failKind(const QString &subject, const QString &expected,
                               const QJsonValue &value) const;

    QJsonObject m_object;
    QString m_recordName;
};
