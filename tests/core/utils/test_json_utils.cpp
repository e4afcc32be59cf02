/*
 * Checks the JSON helpers. requireJsonMap accepts only objects and names the kind it got instead.
 * parseJson takes any single top-level JSON value and throws JsonFormatException otherwise.
 * JsonReader reads typed fields from an object and throws JsonTypeError, whose text names the
 * record, the key and the kind found. Each reader method runs through readAsText, which turns its
 * result into text, so one data table holds both results and error texts.
 */
#include "core/utils/argument_error.h"
#include "core/utils/json_format_exception.h"
#include "core/utils/json_reader.h"
#include "core/utils/json_type_error.h"
#include "core/utils/json_utils.h"
#include "support/isolated_user_folders.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Serializes without whitespace so objects compare as text; {"a": 1} becomes {"a":1}.
QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Serializes arrays the same way; [1] stays [1].
QString compact(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// Present optional texts are quoted so that an empty text and no text read differently.
QString quotedOrNullopt(const std::optional<QString> &value)
{
    return value ? QLatin1Char('"') + *value + QLatin1Char('"') : QStringLiteral("nullopt");
}

// Maps a method name from the data table to its JsonReader call and renders the result as text.
// Numbers are written in decimal, bools as true or false, absent optionals as "nullopt", lists as
// bracketed items joined by '|', and objects and arrays as compact JSON. Errors are not caught
// here, so jsonReader can render them.
QString readAsText(const JsonReader &reader, const QString &method, const QString &key)
{
    if (method == QLatin1String("requireString"))
        return reader.requireString(key);
    if (method == QLatin1String("requireInt"))
        return QString::number(reader.requireInt(key));
    if (method == QLatin1String("requireBool"))
        return reader.requireBool(key) ? QStringLiteral("true") : QStringLiteral("false");
    if (method == QLatin1String("nullableInt")) {
        const auto value = reader.nullableInt(key);
        return value ? QString::number(*value) : QStringLiteral("nullopt");
    }
    if (method == QLatin1String("nullableStringList")) {
        // Joining with '|' renders ["a", ""] as "[a|]", so an empty item still shows.
        const auto texts = reader.nullableStringList(key);
        return texts ? QLatin1Char('[') + texts->join(QLatin1Char('|')) + QLatin1Char(']')
                     : QStringLiteral("nullopt");
    }
    if (method == QLatin1String("requireObject"))
        return compact(reader.requireObject(key));
    if (method == QLatin1String("requireArray"))
        return compact(reader.requireArray(key));
    if (method == QLatin1String("requireObjectList")) {
        // Rebuilds an array from the returned objects so their order can be compared as compact
        // JSON.
        QJsonArray array;
        for (const QJsonObject &object : reader.requireObjectList(key))
            array.append(object);
        return compact(array);
    }
    // optionalString returns a plain QString, so absent and null both read as empty text.
    if (method == QLatin1String("optionalString"))
        return reader.optionalString(key);
    if (method == QLatin1String("nullableString"))
        return quotedOrNullopt(reader.nullableString(key));
    if (method == QLatin1String("optionalObject")) {
        const auto object = reader.optionalObject(key);
        return object ? compact(*object) : QStringLiteral("nullopt");
    }
    // Aborts the run on a method name in the data table that no branch handles.
    qFatal("unknown reader method %s", qPrintable(method));
}

} // namespace

class TestJsonUtils : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void requireJsonMap_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("failure");
        // An empty failure marks a row that must be accepted.
        QTest::newRow("object") << QJsonValue(QJsonObject{{QStringLiteral("a"), 1}}) << QString();
        QTest::newRow("array") << QJsonValue(QJsonArray{1})
                               << QStringLiteral("Expected JSON object but got array");
        // A string holding "{}" is still a string; it is not parsed as an object.
        QTest::newRow("string") << QJsonValue(QStringLiteral("{}"))
                                << QStringLiteral("Expected JSON object but got string");
        QTest::newRow("number") << QJsonValue(4.5) << QStringLiteral("Expected JSON object but got number");
        QTest::newRow("bool") << QJsonValue(true) << QStringLiteral("Expected JSON object but got bool");
        QTest::newRow("null") << QJsonValue(QJsonValue::Null)
                              << QStringLiteral("Expected JSON object but got null");
        // Undefined is what Qt returns for a missing key, so it gets its own kind name.
        QTest::newRow("not JSON") << QJsonValue(QJsonValue::Undefined)
                                  << QStringLiteral("Expected JSON object but got undefined");
    }

    void requireJsonMap()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, failure);
        // Either path is checked: a return only passes for an empty failure, a throw against the
        // expected message.
        try {
            const QJsonObject object = ::requireJsonMap(value);
            QVERIFY2(failure.isEmpty(), "accepted a value that is not an object");
            QCOMPARE(object, value.toObject());
        } catch (const JsonFormatException &error) {
            QCOMPARE(error.message(), failure);
            // toString puts "FormatException: " before the message.
            QCOMPARE(error.toString(), QStringLiteral("FormatException: ") + failure);
        }
    }

    void parseJsonAcceptsEveryTopLevelValue_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QJsonValue>("expected");
        QTest::newRow("object") << QByteArray(R"({"a": [1, "b"]})")
                                << QJsonValue(QJsonObject{
                                       {QStringLiteral("a"), QJsonArray{1, QStringLiteral("b")}}});
        QTest::newRow("array") << QByteArray("[]") << QJsonValue(QJsonArray());
        QTest::newRow("string") << QByteArray(R"("ok")") << QJsonValue(QStringLiteral("ok"));
        // Whitespace around the value is accepted.
        QTest::newRow("number with blanks") << QByteArray(" 12.5\n") << QJsonValue(12.5);
        QTest::newRow("true") << QByteArray("true") << QJsonValue(true);
        // A literal null is a valid top-level value, not a failure.
        QTest::newRow("null") << QByteArray("null") << QJsonValue(QJsonValue::Null);
    }

    void parseJsonAcceptsEveryTopLevelValue()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QJsonValue, expected);
        QCOMPARE(parseJson(bytes), expected);
    }

    void parseJsonRejectsWhatIsNotJson_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("unterminated object") << QByteArray("{");
        // Two values fail even though each one alone is valid JSON.
        QTest::newRow("two values") << QByteArray("1, 2");
        QTest::newRow("bare word") << QByteArray("nope");
        // Text that would close and reopen an enclosing array must not pass as one value.
        QTest::newRow("closing the wrapping") << QByteArray("1][2");
        QTest::newRow("unterminated string") << QByteArray("\"abc");
        QTest::newRow("HTML") << QByteArray("<html></html>");
    }

    void parseJsonRejectsWhatIsNotJson()
    {
        QFETCH(QByteArray, bytes);
        try {
            const QJsonValue value = parseJson(bytes);
            // If a value comes back, the failure names the kind that was accepted.
            QFAIL(qPrintable(QStringLiteral("accepted as %1").arg(jsonKindName(value))));
        } catch (const JsonFormatException &error) {
            // Only that a message exists is checked, since its wording comes from the parser.
            QVERIFY(!error.message().isEmpty());
        }
    }

    void jsonReader_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("expected");
        // Every reader error is expected as "TypeError: Rec: " followed by the detail, where Rec
        // is the record name given to the reader below.
        const auto typeError = [](const QString &text) { return QStringLiteral("TypeError: Rec: ") + text; };

        QTest::newRow("string") << QByteArray(R"({"k": "v"})") << "requireString" << QStringLiteral("v");
        QTest::newRow("string missing")
            << QByteArray("{}") << "requireString" << typeError(R"("k" must be a string but was missing)");
        QTest::newRow("string null") << QByteArray(R"({"k": null})") << "requireString"
                                     << typeError(R"("k" must be a string but was null)");
        QTest::newRow("string given a number") << QByteArray(R"({"k": 1})") << "requireString"
                                               << typeError(R"("k" must be a string but was number)");

        QTest::newRow("int") << QByteArray(R"({"k": 12})") << "requireInt" << QStringLiteral("12");
        // Fractions are truncated toward zero: 1234.9 gives 1234 and -3.7 gives -3, not -4.
        QTest::newRow("int truncated")
            << QByteArray(R"({"k": 1234.9})") << "requireInt" << QStringLiteral("1234");
        QTest::newRow("int truncated toward zero")
            << QByteArray(R"({"k": -3.7})") << "requireInt" << QStringLiteral("-3");
        // 9007199254740993 is 2^53 + 1, which a double cannot hold, so reading it back exactly
        // shows the integer is not rounded through a double.
        QTest::newRow("int beyond double precision")
            << QByteArray(R"({"k": 9007199254740993})") << "requireInt" << QStringLiteral("9007199254740993");
        QTest::newRow("int given a string") << QByteArray(R"({"k": "12"})") << "requireInt"
                                            << typeError(R"("k" must be a number but was string)");
        // 1e300 is a number but lies outside the 64-bit range; the message prints it as 1e+300.
        QTest::newRow("int out of range")
            << QByteArray(R"({"k": 1e300})") << "requireInt"
            << typeError(R"("k" must be a number within the 64-bit integer range but was 1e+300)");

        QTest::newRow("bool") << QByteArray(R"({"k": false})") << "requireBool" << QStringLiteral("false");
        // 1 is not taken as true: numbers are not converted to bools.
        QTest::newRow("bool given a number") << QByteArray(R"({"k": 1})") << "requireBool"
                                             << typeError(R"("k" must be a bool but was number)");
        QTest::newRow("bool missing")
            << QByteArray("{}") << "requireBool" << typeError(R"("k" must be a bool but was missing)");

        // The nullable readers give nullopt for both absent and null, but a wrong type still
        // throws.
        QTest::newRow("nullable int absent")
            << QByteArray("{}") << "nullableInt" << QStringLiteral("nullopt");
        QTest::newRow("nullable int null")
            << QByteArray(R"({"k": null})") << "nullableInt" << QStringLiteral("nullopt");
        QTest::newRow("nullable int truncated")
            << QByteArray(R"({"k": 57.9})") << "nullableInt" << QStringLiteral("57");
        QTest::newRow("nullable int given a string") << QByteArray(R"({"k": "57"})") << "nullableInt"
                                                     << typeError(R"("k" must be a number but was string)");

        QTest::newRow("nullable string list absent")
            << QByteArray("{}") << "nullableStringList" << QStringLiteral("nullopt");
        QTest::newRow("nullable string list")
            << QByteArray(R"({"k": ["a", ""]})") << "nullableStringList" << QStringLiteral("[a|]");
        // An error inside a list names the item's index after the key, as "k"[1].
        QTest::newRow("nullable string list with a number")
            << QByteArray(R"({"k": ["a", 2]})") << "nullableStringList"
            << typeError(R"("k"[1] must be a string but was number)");
        QTest::newRow("nullable string list given a string")
            << QByteArray(R"({"k": "a"})") << "nullableStringList"
            << typeError(R"("k" must be an array but was string)");

        // Absent and null both give empty text, which the data column holds as QString().
        QTest::newRow("optional string absent") << QByteArray("{}") << "optionalString" << QString();
        QTest::newRow("optional string null")
            << QByteArray(R"({"k": null})") << "optionalString" << QString();
        QTest::newRow("optional string")
            << QByteArray(R"({"k": "v"})") << "optionalString" << QStringLiteral("v");
        QTest::newRow("optional string given a bool") << QByteArray(R"({"k": false})") << "optionalString"
                                                      << typeError(R"("k" must be a string but was bool)");

        QTest::newRow("nullable string absent")
            << QByteArray("{}") << "nullableString" << QStringLiteral("nullopt");
        QTest::newRow("nullable string null")
            << QByteArray(R"({"k": null})") << "nullableString" << QStringLiteral("nullopt");
        // An empty string stays distinct from null; quotedOrNullopt renders it as "".
        QTest::newRow("nullable string empty kept")
            << QByteArray(R"({"k": ""})") << "nullableString" << QStringLiteral(R"("")");

        QTest::newRow("object") << QByteArray(R"({"k": {"a": 1}})") << "requireObject"
                                << QStringLiteral(R"({"a":1})");
        QTest::newRow("object given an array") << QByteArray(R"({"k": []})") << "requireObject"
                                               << typeError(R"("k" must be an object but was array)");
        QTest::newRow("array") << QByteArray(R"({"k": [1]})") << "requireArray" << QStringLiteral("[1]");
        QTest::newRow("array given an object") << QByteArray(R"({"k": {}})") << "requireArray"
                                               << typeError(R"("k" must be an array but was object)");
        QTest::newRow("optional object absent")
            << QByteArray("{}") << "optionalObject" << QStringLiteral("nullopt");
        QTest::newRow("optional object null")
            << QByteArray(R"({"k": null})") << "optionalObject" << QStringLiteral("nullopt");
        QTest::newRow("optional object")
            << QByteArray(R"({"k": {}})") << "optionalObject" << QStringLiteral("{}");
        QTest::newRow("optional object given a string")
            << QByteArray(R"({"k": "x"})") << "optionalObject"
            << typeError(R"("k" must be an object but was string)");

        // List items keep their order: {"a":2} stays first.
        QTest::newRow("object list in order")
            << QByteArray(R"({"k": [{"a": 2}, {"a": 1}]})") << "requireObjectList"
            << QStringLiteral(R"([{"a":2},{"a":1}])");
        // Checking stops at the first bad item, so index 1 is reported and "x" at index 2 is not.
        QTest::newRow("object list with a number")
            << QByteArray(R"({"k": [{}, 2, "x"]})") << "requireObjectList"
            << typeError(R"("k"[1] must be an object but was number)");
    }

    void jsonReader()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, method);
        QFETCH(QString, expected);
        // Every row's JSON is an object, so object() hands the reader the parsed fields under the
        // record name "Rec".
        const JsonReader reader(QJsonDocument::fromJson(json).object(), QStringLiteral("Rec"));
        QString actual;
        // Only JsonTypeError is caught; any other exception fails the test.
        try {
            actual = readAsText(reader, method, QStringLiteral("k"));
        } catch (const JsonTypeError &error) {
            actual = error.toString();
        }
        QCOMPARE(actual, expected);
    }

    void exceptionTextForms()
    {
        QCOMPARE(JsonFormatException(QStringLiteral("m")).toString(), QStringLiteral("FormatException: m"));
        QCOMPARE(JsonTypeError(QStringLiteral("m")).toString(), QStringLiteral("TypeError: m"));
        // ArgumentError uses its own prefix, "Invalid argument(s): ".
        QCOMPARE(ArgumentError(QStringLiteral("m")).toString(), QStringLiteral("Invalid argument(s): m"));
        // errorText gives an ArgumentError the same text as its toString.
        QCOMPARE(errorText(ArgumentError(QStringLiteral("m"))), QStringLiteral("Invalid argument(s): m"));
    }
};

VELTARO_TEST_MAIN(TestJsonUtils)
#include "test_json_utils.moc"
