#pragma once

#include "cloud_time.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The Value encoding of the document database's REST interface, checked strictly so that the
// client's own encoder is tested: exactly one kind per value among nullValue, booleanValue,
// integerValue (a decimal text, as 64-bit integers travel), doubleValue, timestampValue,
// stringValue, bytesValue, referenceValue, geoPointValue, arrayValue and mapValue.
class FirestoreValue
{
public:
    // False, with the reason naming `where`, for anything the service would refuse.
    static bool validate(const QJsonValue &value, const QString &where, QString *problem);
    // A "fields" map: names to values.
    static bool validateFields(const QJsonValue &fields, const QString &where, QString *problem);

    // The form the service answers with: timestamps in UTC, integers without leading zeros,
    // nullValue as null. Expects a validated value.
    static QJsonObject normalized(const QJsonObject &value);
    static QJsonObject normalizedFields(const QJsonObject &fields);

    // The order of query results: null, booleans, numbers (integers and doubles together),
    // timestamps, strings, bytes, references, geographical points, arrays, maps.
    static int compare(const QJsonObject &a, const QJsonObject &b);

    // Plain JSON for people and tests reading the control routes: integers and doubles as
    // numbers, timestamps and bytes as text, maps as objects, arrays as lists.
    static QJsonValue toPlain(const QJsonObject &value);
    static QJsonObject plainFields(const QJsonObject &fields);

    static QJsonObject timestamp(const CloudTime &moment);
    static QJsonObject string(const QString &text);
    static QJsonObject null();

    static bool isNumber(const QJsonObject &value);
    static bool isInteger(const QJsonObject &value);
    static qint64 integer(const QJsonObject &value);
    static double number(const QJsonObject &value);
    static QJsonObject integerValue(qint64 value);
    static QJsonObject doubleValue(double value);

private:
    static bool validate(const QJsonValue &value, const QString &where, QString *problem, int depth,
                         bool insideArray);
    static bool validateFields(const QJsonValue &fields, const QString &where, QString *problem, int depth);
    static int typeRank(const QString &kind);
};
