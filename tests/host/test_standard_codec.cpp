/*
 * Tests StandardCodec, the byte format of values, method calls and reply envelopes. Round trips
 * encode a value and decode it, then compare with ==. Hand-built byte strings must be refused.
 * Each is built from a one-byte tag and little-endian u32 lengths or counts. decodeError picks the
 * decoder for a Message kind and returns its error text, empty on success. Every malformed case
 * and every truncation is checked through that text.
 */
#include "host/plugin_api/standard_codec.hpp"

#include <QTest>

#include <cmath>
#include <limits>

using namespace veltaro::plugin_api;

// A bare EncodableValue would make Qt probe std::variant's operator<, which its alternatives lack.
struct ValueRow
{
    EncodableValue value;
};
Q_DECLARE_METATYPE(ValueRow)
Q_DECLARE_METATYPE(std::vector<std::uint8_t>)

namespace {
using Bytes = std::vector<std::uint8_t>;

// Selects which of the three decoders decodeError runs.
enum class Message
{
    Value,
    Call,
    Envelope
};

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto &part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

Bytes u32(std::uint32_t number)
{
    // Lowest byte first: u32(1) is {1, 0, 0, 0}.
    return {std::uint8_t(number), std::uint8_t(number >> 8), std::uint8_t(number >> 16),
            std::uint8_t(number >> 24)};
}

EncodableValue nested(int depth)
{
    // Starts from a null value and wraps it depth times in a one-item list, so nested(2) is
    // [[null]].
    EncodableValue value;
    for (int i = 0; i < depth; ++i)
        value = EncodableList{value};
    return value;
}

Bytes nestedBytes(int depth)
{
    Bytes out;
    for (int i = 0; i < depth; ++i) {
        // Each level is a list tag with a count of 1; nestedBytes(2) is 7 1 0 0 0 7 1 0 0 0 0.
        const Bytes level = concat({{7}, u32(1)});
        out.insert(out.end(), level.begin(), level.end());
    }
    // The final single byte 0 is the innermost item.
    out.push_back(0);
    return out;
}

EncodableValue sample()
{
    return EncodableMap{
        {"name", "Élodie Ünal"},
        {"pictures", EncodableList{EncodableMap{{"id", std::int64_t(42)}, {"ratio", 1.5}}, EncodableList{}}},
        {"data", EncodableBytes{0, 255, 7}},
        {"flag", true},
        {"none", EncodableValue()},
    };
}

std::string decodeError(Message kind, const Bytes &bytes)
{
    switch (kind) {
    case Message::Value:
        return StandardCodec::decodeValue(bytes.data(), bytes.size()).error;
    case Message::Call:
        return StandardCodec::decodeMethodCall(bytes.data(), bytes.size()).error;
    case Message::Envelope:
        break;
    }
    // Reached only for Envelope; the switch breaks out to keep one return path for it.
    return StandardCodec::decodeEnvelope(bytes.data(), bytes.size()).error;
}
} // namespace

Q_DECLARE_METATYPE(Message)

class TestStandardCodec : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void valuesRoundTrip_data()
    {
        QTest::addColumn<ValueRow>("row");
        const auto nan = std::numeric_limits<double>::quiet_NaN();
        const auto inf = std::numeric_limits<double>::infinity();
        QTest::newRow("null") << ValueRow{EncodableValue()};
        QTest::newRow("true") << ValueRow{EncodableValue(true)};
        QTest::newRow("false") << ValueRow{EncodableValue(false)};
        QTest::newRow("int64 min") << ValueRow{EncodableValue(std::numeric_limits<std::int64_t>::min())};
        QTest::newRow("int64 max") << ValueRow{EncodableValue(std::numeric_limits<std::int64_t>::max())};
        QTest::newRow("minus one") << ValueRow{EncodableValue(-1)};
        QTest::newRow("NaN") << ValueRow{EncodableValue(nan)};
        QTest::newRow("infinity") << ValueRow{EncodableValue(inf)};
        QTest::newRow("minus infinity") << ValueRow{EncodableValue(-inf)};
        // Negative zero must come back with its sign, as doublesKeepTheirBits checks byte by byte.
        QTest::newRow("minus zero") << ValueRow{EncodableValue(-0.0)};
        QTest::newRow("smallest denormal")
            << ValueRow{EncodableValue(std::numeric_limits<double>::denorm_min())};
        QTest::newRow("empty string") << ValueRow{EncodableValue("")};
        QTest::newRow("accented UTF-8") << ValueRow{EncodableValue("Zoé Château, ça marche — 歯 😀")};
        QTest::newRow("empty bytes") << ValueRow{EncodableValue(EncodableBytes{})};
        QTest::newRow("every byte") << ValueRow{EncodableValue([] {
            EncodableBytes all;
            for (int i = 0; i < 256; ++i)
                all.push_back(std::uint8_t(i));
            return all;
        }())};
        QTest::newRow("empty list") << ValueRow{EncodableValue(EncodableList{})};
        QTest::newRow("empty map") << ValueRow{EncodableValue(EncodableMap{})};
        QTest::newRow("nested maps and lists") << ValueRow{sample()};
        // Exactly kMaxDepth nested lists must still decode, while one more is refused further
        // down.
        QTest::newRow("nesting at the limit") << ValueRow{nested(int(StandardCodec::kMaxDepth))};
    }
    void valuesRoundTrip()
    {
        QFETCH(ValueRow, row);
        const EncodableValue &value = row.value;
        const auto bytes = StandardCodec::encodeValue(value);
        const auto decoded = StandardCodec::decodeValue(bytes.data(), bytes.size());
        QVERIFY2(decoded, decoded.error.c_str());
        // The value's text form is printed when the decoded value differs.
        QVERIFY2(*decoded.value == value, decoded.value->toText().c_str());
    }

    void doublesKeepTheirBits()
    {
        const auto bytes = StandardCodec::encodeValue(std::numeric_limits<double>::quiet_NaN());
        const auto decoded = StandardCodec::decodeValue(bytes.data(), bytes.size());
        QVERIFY(std::isnan(std::get<double>(*decoded.value)));
        // A double is tag 4 then eight bytes lowest first, so -0.0 ends in 0x80, its sign bit.
        QCOMPARE(StandardCodec::encodeValue(-0.0), concat({{4}, {0, 0, 0, 0, 0, 0, 0, 0x80}}));
    }

    void methodCallsRoundTrip()
    {
        // An empty method name, a nested argument and a path with backslashes must all survive the
        // round trip.
        for (const MethodCall &call : {MethodCall{"listRunningApps", {}}, MethodCall{"", sample()},
                                       MethodCall{"captureWindowBmpToFile", "C:\\Programmes\\Dossier.exe"}}) {
            const auto bytes = StandardCodec::encodeMethodCall(call);
            const auto decoded = StandardCodec::decodeMethodCall(bytes.data(), bytes.size());
            QVERIFY2(decoded && *decoded.value == call, call.toText().c_str());
        }
    }

    void envelopesRoundTrip()
    {
        for (const ReplyEnvelope &envelope :
             {ReplyEnvelope::success(sample()), ReplyEnvelope::success({}),
              ReplyEnvelope::error("fail", "Échec", EncodableList{1, "x"}), ReplyEnvelope::error("", ""),
              ReplyEnvelope::notImplemented()}) {
            const auto bytes = StandardCodec::encodeEnvelope(envelope);
            const auto decoded = StandardCodec::decodeEnvelope(bytes.data(), bytes.size());
            QVERIFY2(decoded && *decoded.value == envelope, envelope.toText().c_str());
        }
    }

    void malformedInputIsRefused_data()
    {
        QTest::addColumn<Message>("kind");
        QTest::addColumn<Bytes>("bytes");
        const Bytes valid = StandardCodec::encodeValue(sample());
        QTest::newRow("empty value") << Message::Value << Bytes{};
        QTest::newRow("empty call") << Message::Call << Bytes{};
        QTest::newRow("empty envelope") << Message::Envelope << Bytes{};
        // Declares ten bytes of string but supplies two.
        QTest::newRow("string longer than the input") << Message::Value << concat({{5}, u32(10), {'a', 'b'}});
        QTest::newRow("bytes longer than the input") << Message::Value << concat({{6}, u32(3), {1, 2}});
        // Lengths and counts far beyond the bytes left must be refused.
        QTest::newRow("huge string") << Message::Value << concat({{5}, u32(0xFFFFFFFF), {'a'}});
        QTest::newRow("huge list") << Message::Value << concat({{7}, u32(0x7FFFFFFF), {0, 0, 0}});
        QTest::newRow("huge map") << Message::Value << concat({{8}, u32(0x10000000), {0, 0, 0, 0, 0}});
        QTest::newRow("list count beyond its items") << Message::Value << concat({{7}, u32(3), {0, 0}});
        QTest::newRow("unknown tag") << Message::Value << Bytes{0x63};
        QTest::newRow("unknown tag inside a list") << Message::Value << concat({{7}, u32(1), {9}});
        // Decoding must use up the whole input; one extra byte after a valid value is an error.
        QTest::newRow("trailing garbage") << Message::Value << concat({valid, {0}});
        // A single value followed by a second complete one is refused like any trailing bytes.
        QTest::newRow("two values") << Message::Value << Bytes{0, 0};
        QTest::newRow("too deep nesting") << Message::Value << nestedBytes(int(StandardCodec::kMaxDepth) + 1);
        // A hundred thousand levels must be refused by the depth limit.
        QTest::newRow("far too deep nesting") << Message::Value << nestedBytes(100000);
        // String bytes must be well-formed UTF-8; a broken sequence, an encoded surrogate and an
        // overlong form are each refused.
        QTest::newRow("invalid UTF-8") << Message::Value << concat({{5}, u32(2), {0xC3, 0x28}});
        QTest::newRow("UTF-8 surrogate") << Message::Value << concat({{5}, u32(3), {0xED, 0xA0, 0x80}});
        QTest::newRow("overlong UTF-8") << Message::Value << concat({{5}, u32(2), {0xC0, 0xAF}});
        // Two entries with the same one-letter key make the map invalid.
        QTest::newRow("duplicate map key")
            << Message::Value << concat({{8}, u32(2), u32(1), {'k', 0}, u32(1), {'k', 0}});
        QTest::newRow("method name not a string") << Message::Call << Bytes{3, 1, 0, 0, 0, 0, 0, 0, 0, 0};
        // A call whose name is not followed by an argument value is refused.
        QTest::newRow("call without argument") << Message::Call << concat({{5}, u32(1), {'m'}});
        QTest::newRow("unknown envelope kind") << Message::Envelope << Bytes{3, 0};
        QTest::newRow("error code not a string") << Message::Envelope << Bytes{1, 0, 0, 0};
        // The single trailing byte after the first is refused for this case.
        QTest::newRow("not implemented with a value") << Message::Envelope << Bytes{2, 0};
    }
    void malformedInputIsRefused()
    {
        QFETCH(Message, kind);
        QFETCH(Bytes, bytes);
        // Only that some error text exists is checked, not its wording.
        QVERIFY(!decodeError(kind, bytes).empty());
    }

    // Every message is self-delimiting: no strict prefix of one decodes.
    void everyTruncationIsRefused()
    {
        const std::vector<std::pair<Message, Bytes>> messages = {
            {Message::Value, StandardCodec::encodeValue(sample())},
            {Message::Call, StandardCodec::encodeMethodCall({"echo", sample()})},
            {Message::Envelope,
             StandardCodec::encodeEnvelope(ReplyEnvelope::error("code", "message", sample()))},
            {Message::Envelope, StandardCodec::encodeEnvelope(ReplyEnvelope::success(sample()))},
        };
        for (const auto &[kind, bytes] : messages) {
            // The full message must decode before its prefixes are tried, so a refusal comes from
            // truncation alone.
            QVERIFY(decodeError(kind, bytes).empty());
            // Every length from 0 up to one short of the full size is tried, so no cut point
            // decodes.
            for (std::size_t length = 0; length < bytes.size(); ++length)
                QVERIFY2(!decodeError(kind, Bytes(bytes.begin(), bytes.begin() + length)).empty(),
                         qPrintable(QStringLiteral("prefix of %1 bytes").arg(length)));
        }
    }
};

QTEST_GUILESS_MAIN(TestStandardCodec)
#include "test_standard_codec.moc"
