/*
 * Checks, canonicalizes, orders and unwraps typed values written as JSON objects with exactly one
 * kind key, such as {"integerValue":"42"}. validate and validateFields walk a value and the maps
 * inside it recursively, stop at the first problem and write one message into *problem. normalized
 * and normalizedFields expect a value that has already passed validate, because they dereference
 * parse results without checking them. compare orders values first by type rank and then by
 * content, recursing into arrays and maps. toPlain turns a value into ordinary JSON, and the small
 * builders and accessors at the end make or read single values.
 */
#include "firestore_value.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <limits>

namespace {
// Each array element adds one level, but a map adds two: validate passes depth+1 to
// validateFields, which passes depth+1 again to each field. Map nesting therefore reaches the
// limit about twice as fast as array nesting.
constexpr int kMaxDepth = 20;

const QString kNull = QStringLiteral("nullValue");
const QString kBoolean = QStringLiteral("booleanValue");
const QString kInteger = QStringLiteral("integerValue");
const QString kDouble = QStringLiteral("doubleValue");
const QString kTimestamp = QStringLiteral("timestampValue");
const QString kString = QStringLiteral("stringValue");
const QString kBytes = QStringLiteral("bytesValue");
const QString kReference = QStringLiteral("referenceValue");
const QString kGeoPoint = QStringLiteral("geoPointValue");
const QString kArray = QStringLiteral("arrayValue");
const QString kMap = QStringLiteral("mapValue");
// validate uses this list to accept a kind key and also to name every accepted key in its error
// messages.
const QStringList kKinds = {kNull,  kBoolean,   kInteger,  kDouble, kTimestamp, kString,
                            kBytes, kReference, kGeoPoint, kArray,  kMap};

// The result is the first key, which is the kind only for a one-key object. An empty object gives
// an empty string, and typeRank ranks that empty string like a map.
QString kindOf(const QJsonObject &value)
{
    return value.isEmpty() ? QString() : value.constBegin().key();
}

// The pattern allows only an optional minus and digits, so "+5" and "1e3" are refused before
// conversion. toLongLong then refuses anything outside qint64, so "9223372036854775808" yields
// nullopt.
std::optional<qint64> parseInteger(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^-?[0-9]+$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// A JSON number is accepted as it is. Texts are accepted only as the three special spellings, so
// "1.5" written as text fails.
std::optional<double> parseDouble(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    const QString text = value.toString();
    if (text == QLatin1String("NaN"))
        return std::numeric_limits<double>::quiet_NaN();
    if (text == QLatin1String("Infinity"))
        return std::numeric_limits<double>::infinity();
    if (text == QLatin1String("-Infinity"))
        return -std::numeric_limits<double>::infinity();
    return std::nullopt;
}

QJsonValue doubleJson(double value)
{
    // JSON has no words for these; the service writes them as texts.
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    return value;
}

// Returns false at the first key not in `allowed`. `where` names the location in the message, for
// example "fields.pos.geoPointValue".
bool onlyKeys(const QJsonObject &object, const QStringList &allowed, const QString &where, QString *problem)
{
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!allowed.contains(it.key())) {
            *problem =
                QStringLiteral("Invalid JSON payload received. Unknown name \"%1\" at '%2': Cannot find "
                               "field.")
                    .arg(it.key(), where);
            return false;
        }
    }
    return true;
}

// Uses only operator<, so it works for any ordered type and returns -1, 0 or 1. QStringList and
// QByteArray compare lexicographically here.
template <typename T> int threeWay(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}
} // namespace

// A top-level value starts at depth 0 and is never treated as an array element.
bool FirestoreValue::validate(const QJsonValue &value, const QString &where, QString *problem)
{
    return validate(value, where, problem, 0, false);
}

bool FirestoreValue::validateFields(const QJsonValue &fields, const QString &where, QString *problem)
{
    return validateFields(fields, where, problem, 0);
}

// Names must not be empty and must not match ^__.*__$, so "__name__" is refused while "__x" is
// allowed. Each value is checked one level deeper than the map holding it.
bool FirestoreValue::validateFields(const QJsonValue &fields, const QString &where, QString *problem,
                                    int depth)
{
    if (!fields.isObject()) {
        *problem = QStringLiteral("Invalid value at '%1': \"fields\" must be an object of names to values")
                       .arg(where);
        return false;
    }
    const QJsonObject map = fields.toObject();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        static const QRegularExpression reserved(QStringLiteral("^__.*__$"));
        if (it.key().isEmpty() || reserved.match(it.key()).hasMatch()) {
            *problem =
                QStringLiteral("Invalid field name \"%1\" at '%2': empty and __reserved__ names are refused")
                    .arg(it.key(), where);
            return false;
        }
        if (!validate(it.value(), where + QLatin1Char('.') + it.key(), problem, depth + 1, false))
            return false;
    }
    return true;
}

// Checks run in a fixed order: depth, then the one-key shape, then the rules for that kind. The
// first failure sets *problem and returns false.
bool FirestoreValue::validate(const QJsonValue &value, const QString &where, QString *problem, int depth,
                              bool insideArray)
{
    const auto fail = [&](const QString &why) {
        *problem = QStringLiteral("Invalid value at '%1': %2").arg(where, why);
        return false;
    };
    // Depth is checked first, so a value nested too deep fails even if it is otherwise well
    // formed.
    if (depth > kMaxDepth)
        return fail(QStringLiteral("values are nested more than %1 levels deep").arg(kMaxDepth));
    if (!value.isObject())
        return fail(QStringLiteral("a Value is a JSON object holding exactly one of %1")
                        .arg(kKinds.join(QStringLiteral(", "))));
    const QJsonObject object = value.toObject();
    // Exactly one known key is required. {"stringValue":"a","integerValue":"1"} fails, and its
    // message lists both keys.
    if (object.size() != 1 || !kKinds.contains(kindOf(object))) {
        const QString keys = object.keys().join(QStringLiteral(", "));
        return fail(QStringLiteral("a Value holds exactly one of %1; got {%2}")
                        .arg(kKinds.join(QStringLiteral(", ")), keys));
    }
    const QString kind = kindOf(object);
    const QJsonValue inner = object.value(kind);
    if (kind == kNull) {
        // Both JSON null and the text "NULL_VALUE" are accepted; normalized turns either one into
        // null.
        if (!inner.isNull() && inner.toString() != QLatin1String("NULL_VALUE"))
            return fail(QStringLiteral("nullValue must be null or \"NULL_VALUE\""));
    } else if (kind == kBoolean) {
        if (!inner.isBool())
            return fail(QStringLiteral("booleanValue must be true or false"));
    } else if (kind == kInteger) {
        // JSON numbers lose 64-bit precision, which is why the service writes these as texts; a
        // number here means the client's encoder did not follow it.
        if (!inner.isString() || !parseInteger(inner.toString()))
            return fail(QStringLiteral("integerValue must be a text holding a 64-bit decimal integer, like "
                                       "\"42\"; got %1")
                            .arg(inner.isString() ? QStringLiteral("\"%1\"").arg(inner.toString())
                                                  : QStringLiteral("a non-text")));
    } else if (kind == kDouble) {
        if (!parseDouble(inner))
            return fail(
                QStringLiteral("doubleValue must be a number, \"NaN\", \"Infinity\" or \"-Infinity\""));
    } else if (kind == kTimestamp) {
        if (!inner.isString() || !CloudTime::parse(inner.toString()))
            return fail(QStringLiteral("timestampValue must be RFC 3339 text such as "
                                       "\"2024-05-01T08:30:00.123456Z\""));
    } else if (kind == kString) {
        if (!inner.isString())
            return fail(QStringLiteral("stringValue must be a text"));
    } else if (kind == kBytes) {
        // With AbortOnBase64DecodingErrors, any character outside base64 makes the decode fail.
        // The decode result converts to false on failure.
        if (!inner.isString() || !QByteArray::fromBase64Encoding(inner.toString().toLatin1(),
                                                                 QByteArray::AbortOnBase64DecodingErrors))
            return fail(QStringLiteral("bytesValue must be base64 text"));
    } else if (kind == kReference) {
        // Only the "projects/" prefix is checked; the rest of the name is not parsed.
        if (!inner.isString() || !inner.toString().startsWith(QLatin1String("projects/")))
            return fail(QStringLiteral("referenceValue must be a document name \"projects/…/documents/…\""));
    } else if (kind == kGeoPoint) {
        if (!inner.isObject())
            return fail(QStringLiteral("geoPointValue must be an object {\"latitude\", \"longitude\"}"));
        if (!onlyKeys(inner.toObject(), {QStringLiteral("latitude"), QStringLiteral("longitude")},
                      where + QStringLiteral(".geoPointValue"), problem))
            return false;
        // Only the coordinates that are present are checked, so an object missing one of them
        // still passes.
        for (const QJsonValue &coordinate : inner.toObject()) {
            if (!coordinate.isDouble())
                return fail(QStringLiteral("geoPointValue coordinates must be numbers"));
        }
    } else if (kind == kArray) {
        // insideArray is true only for direct elements. A map inside an array checks its fields
        // with insideArray false, so an array inside that map is allowed.
        if (insideArray)
            return fail(QStringLiteral("an array cannot hold another array directly"));
        if (!inner.isObject())
            return fail(QStringLiteral("arrayValue must be an object {\"values\":[…]}"));
        if (!onlyKeys(inner.toObject(), {QStringLiteral("values")}, where + QStringLiteral(".arrayValue"),
                      problem))
            return false;
        const QJsonValue values = inner.toObject().value(QStringLiteral("values"));
        // A missing "values" key is accepted and then treated as an empty list.
        if (!values.isUndefined() && !values.isArray())
            return fail(QStringLiteral("arrayValue.values must be a list of values"));
        const QJsonArray list = values.toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (!validate(list.at(i), QStringLiteral("%1[%2]").arg(where).arg(i), problem, depth + 1, true))
                return false;
        }
    } else if (kind == kMap) {
        if (!inner.isObject())
            return fail(QStringLiteral("mapValue must be an object {\"fields\":{…}}"));
        if (!onlyKeys(inner.toObject(), {QStringLiteral("fields")}, where + QStringLiteral(".mapValue"),
                      problem))
            return false;
        const QJsonValue fields = inner.toObject().value(QStringLiteral("fields"));
        // A missing "fields" key is accepted as an empty map. Field paths continue from `where`
        // without adding "mapValue".
        if (!fields.isUndefined() && !validateFields(fields, where, problem, depth + 1))
            return false;
    }
    return true;
}

// Rewrites a validated value into one form, so stored documents and comparisons do not depend on
// how the client spelled a value.
QJsonObject FirestoreValue::normalized(const QJsonObject &value)
{
    const QString kind = kindOf(value);
    const QJsonValue inner = value.value(kind);
    // Both spellings of null become {"nullValue": null}.
    if (kind == kNull)
        return null();
    // Integers are written back from the parsed number, so "007" becomes "7" and "-0" becomes "0".
    if (kind == kInteger)
        return integerValue(*parseInteger(inner.toString()));
    if (kind == kDouble)
        return doubleValue(*parseDouble(inner));
    // Timestamps are parsed and re-rendered through CloudTime::toText.
    if (kind == kTimestamp)
        return timestamp(*CloudTime::parse(inner.toString()));
    if (kind == kArray) {
        QJsonArray values;
        for (const QJsonValue &element : inner.toObject().value(QStringLiteral("values")).toArray())
            values.append(normalized(element.toObject()));
        // An empty list travels as an empty arrayValue, as the service writes it.
        return {{kArray, values.isEmpty() ? QJsonObject() : QJsonObject{{QStringLiteral("values"), values}}}};
    }
    if (kind == kMap) {
        const QJsonObject fields =
            normalizedFields(inner.toObject().value(QStringLiteral("fields")).toObject());
        return {{kMap, fields.isEmpty() ? QJsonObject() : QJsonObject{{QStringLiteral("fields"), fields}}}};
    }
    // Booleans, strings, bytes, references and geo points pass through unchanged.
    return value;
}

QJsonObject FirestoreValue::normalizedFields(const QJsonObject &fields)
{
    QJsonObject result;
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
        result.insert(it.key(), normalized(it.value().toObject()));
    return result;
}

// Integers and doubles share a rank, so they are ordered by numeric value rather than by kind. Any
// other kind string, the empty string included, ranks like a map.
int FirestoreValue::typeRank(const QString &kind)
{
    if (kind == kNull)
        return 0;
    if (kind == kBoolean)
        return 1;
    if (kind == kInteger || kind == kDouble)
        return 2;
    if (kind == kTimestamp)
        return 3;
    if (kind == kString)
        return 4;
    if (kind == kBytes)
        return 5;
    if (kind == kReference)
        return 6;
    if (kind == kGeoPoint)
        return 7;
    if (kind == kArray)
        return 8;
    return 9;
}

int FirestoreValue::compare(const QJsonObject &a, const QJsonObject &b)
{
    const QString kindA = kindOf(a);
    const QString kindB = kindOf(b);
    // Values of different ranks are ordered by rank alone, so any boolean sorts before any number.
    if (const int byType = threeWay(typeRank(kindA), typeRank(kindB)); byType != 0)
        return byType;
    const QJsonValue x = a.value(kindA);
    const QJsonValue y = b.value(kindB);
    switch (typeRank(kindA)) {
    case 0:
        return 0;
    case 1:
        return threeWay(x.toBool(), y.toBool());
    case 2: {
        // When both sides are integers they are compared as qint64. This keeps values above 2^53
        // distinct, which they might not be after conversion to double.
        if (kindA == kInteger && kindB == kInteger)
            return threeWay(integer(a), integer(b));
        // Integers are compared exactly, even against doubles; NaN comes before every other number.
        const auto exact = [](const QJsonObject &v) {
            return isInteger(v) ? static_cast<long double>(integer(v)) : static_cast<long double>(number(v));
        };
        const bool nanA = !isInteger(a) && std::isnan(number(a));
        const bool nanB = !isInteger(b) && std::isnan(number(b));
        // NaN maps to false, and false sorts first. So NaN against 1 gives threeWay(false, true) =
        // -1, and two NaNs compare equal.
        if (nanA || nanB)
            return threeWay(!nanA, !nanB);
        return threeWay(exact(a), exact(b));
    }
    case 3:
        return threeWay(*CloudTime::parse(x.toString()), *CloudTime::parse(y.toString()));
    case 4:
        // Comparing UTF-8 bytes orders strings by code point rather than by UTF-16 unit.
        return threeWay(x.toString().toUtf8(), y.toString().toUtf8());
    case 5:
        // Bytes are compared after base64 decoding, so the decoded contents decide the order.
        return threeWay(QByteArray::fromBase64(x.toString().toLatin1()),
                        QByteArray::fromBase64(y.toString().toLatin1()));
    case 6:
        // References are compared one path segment at a time. "a/b" splits to ["a","b"] and sorts
        // before "a-b", although as whole strings "a-b" comes first.
        return threeWay(x.toString().split(QLatin1Char('/')), y.toString().split(QLatin1Char('/')));
    case 7: {
        // Latitude decides the order first; longitude only breaks ties.
        const int byLatitude = threeWay(x[u"latitude"].toDouble(), y[u"latitude"].toDouble());
        return byLatitude != 0 ? byLatitude
                               : threeWay(x[u"longitude"].toDouble(), y[u"longitude"].toDouble());
    }
    case 8: {
        // Arrays compare element by element, then by length, so [1] sorts before [1,2], which
        // sorts before [2].
        const QJsonArray p = x[u"values"].toArray();
        const QJsonArray q = y[u"values"].toArray();
        for (qsizetype i = 0; i < std::min(p.size(), q.size()); ++i) {
            if (const int c = compare(p.at(i).toObject(), q.at(i).toObject()); c != 0)
                return c;
        }
        return threeWay(p.size(), q.size());
    }
    default: {
        // Maps compare key by key in key order, then by size.
        const QJsonObject p = x[u"fields"].toObject();
        const QJsonObject q = y[u"fields"].toObject();
        // keys() returns QJsonObject's sorted key order. Keys are compared pairwise as UTF-8
        // before their values.
        const QStringList keysP = p.keys();
        const QStringList keysQ = q.keys();
        for (qsizetype i = 0; i < std::min(keysP.size(), keysQ.size()); ++i) {
            if (const int byKey = threeWay(keysP.at(i).toUtf8(), keysQ.at(i).toUtf8()); byKey != 0)
                return byKey;
            if (const int c = compare(p.value(keysP.at(i)).toObject(), q.value(keysQ.at(i)).toObject());
                c != 0)
                return c;
        }
        return threeWay(keysP.size(), keysQ.size());
    }
    }
}

// Removes the kind wrappers. Timestamps, strings, bytes, references and geo points return their
// inner JSON as it is.
QJsonValue FirestoreValue::toPlain(const QJsonObject &value)
{
    const QString kind = kindOf(value);
    const QJsonValue inner = value.value(kind);
    if (kind == kNull)
        return QJsonValue::Null;
    // The integer is returned as a JSON number built from the qint64.
    if (kind == kInteger)
        return integer(value);
    // NaN and the infinities come back as the texts "NaN", "Infinity" and "-Infinity".
    if (kind == kDouble)
        return doubleJson(number(value));
    if (kind == kArray) {
        QJsonArray list;
        for (const QJsonValue &element : inner[u"values"].toArray())
            list.append(toPlain(element.toObject()));
        return list;
    }
    if (kind == kMap)
        return plainFields(inner[u"fields"].toObject());
    return inner;
}

QJsonObject FirestoreValue::plainFields(const QJsonObject &fields)
{
    QJsonObject result;
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
        result.insert(it.key(), toPlain(it.value().toObject()));
    return result;
}

QJsonObject FirestoreValue::timestamp(const CloudTime &moment)
{
    return {{kTimestamp, moment.toText()}};
}

QJsonObject FirestoreValue::string(const QString &text)
{
    return {{kString, text}};
}

QJsonObject FirestoreValue::null()
{
    return {{kNull, QJsonValue::Null}};
}

bool FirestoreValue::isNumber(const QJsonObject &value)
{
    return value.contains(kInteger) || value.contains(kDouble);
}

bool FirestoreValue::isInteger(const QJsonObject &value)
{
    return value.contains(kInteger);
}

// Returns 0 when the value holds no integerValue, or when its text does not parse.
qint64 FirestoreValue::integer(const QJsonObject &value)
{
    return parseInteger(value.value(kInteger).toString()).value_or(0);
}

// An integer is converted to double. A value that is neither kind, or whose double does not parse,
// gives 0.
double FirestoreValue::number(const QJsonObject &value)
{
    if (value.contains(kInteger))
        return static_cast<double>(integer(value));
    return parseDouble(value.value(kDouble)).value_or(0);
}

QJsonObject FirestoreValue::integerValue(qint64 value)
{
    return {{kInteger, QString::number(value)}};
}

QJsonObject FirestoreValue::doubleValue(double value)
{
    return {{kDouble, doubleJson(value)}};
}
