/*
 * Encodes EncodableValues, method calls and reply envelopes into the byte format described below,
 * and decodes them back. Encoding goes through writeValue, which recurses over the variant and
 * uses writeFixed and writeSized for little-endian integers and length-prefixed bytes. Decoding
 * uses one Reader per message. Every read checks the remaining input, the first failure is kept
 * with its byte position, and any later read then fails at once. finish() turns the reader's state
 * into a Decoded result, refusing an error, a missing value or leftover bytes.
 */
#pragma once

// The binary codec of the method channels, shared by the client and its plug-ins. Header-only and
// standard C++17 so that a plug-in needs nothing of the client to speak it.
//
// Wire format, little endian throughout; every value starts with a one-byte tag:
//   0 null | 1 false | 2 true | 3 int64 (8 bytes) | 4 double (8 bytes, IEEE 754)
//   5 string (u32 byte count, UTF-8) | 6 bytes (u32 count) | 7 list (u32 count, values)
//   8 map (u32 count, then per entry: u32 key byte count, UTF-8 key, value)
// Map keys are strings only: every map the channels carry is a record with named fields, and string
// keys keep the map ordered and comparable without defining an order over arbitrary values.
// A method call is the method name as a string value followed by the argument value. A reply
// envelope is one byte (0 success, 1 error, 2 not implemented) followed by, for success, the value,
// and for an error, the code and the message as string values and the details value.
//
// Decoding trusts nothing: every size is checked against what remains of the input before anything
// is allocated, nesting is bounded, and a message must be consumed exactly.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace veltaro::plugin_api {

// Declared ahead because the list and map aliases below hold EncodableValue itself.
class EncodableValue;
using EncodableList = std::vector<EncodableValue>;
using EncodableMap = std::map<std::string, EncodableValue>;
using EncodableBytes = std::vector<std::uint8_t>;

using EncodableVariant = std::variant<std::monostate, bool, std::int64_t, double, std::string, EncodableBytes,
                                      EncodableList, EncodableMap>;

// Derives from the variant, so std::visit, get and holds_alternative work on a value directly. The
// inherited constructors, plus the two added ones, decide which alternative a C++ value becomes.
class EncodableValue : public EncodableVariant
{
public:
    using EncodableVariant::EncodableVariant;
    EncodableValue() = default;
    // Without it a string literal would pick the bool alternative.
    EncodableValue(const char *text)
        : EncodableVariant(std::string(text))
    {}
    // Sends an int to the int64 alternative. For example, EncodableValue(7) holds int64 7, not a
    // bool or a double.
    EncodableValue(int number)
        : EncodableVariant(std::int64_t(number))
    {}

    bool isNull() const { return std::holds_alternative<std::monostate>(*this); }
    const EncodableVariant &variant() const { return *this; }

    // Bit-exact for doubles, so that a NaN equals itself after a round trip.
    friend bool operator==(const EncodableValue &a, const EncodableValue &b)
    {
        // Different alternatives are never equal. For example, int64 1 and double 1.0 differ.
        if (a.index() != b.index())
            return false;
        // Compares raw bits, so a NaN equals a NaN with the same bits, while 0.0 and -0.0 are
        // unequal.
        if (const auto *x = std::get_if<double>(&a)) {
            const double y = std::get<double>(b);
            return std::memcmp(x, &y, sizeof y) == 0;
        }
        // The variant's own == handles every other alternative. For lists and maps it compares
        // element by element, which comes back into this operator for each element.
        return a.variant() == b.variant();
    }
    friend bool operator!=(const EncodableValue &a, const EncodableValue &b) { return !(a == b); }

    // A readable form for logs and reply text. It is not a format the decoder reads back.
    std::string toText() const
    {
        std::ostringstream out;
        writeText(out);
        return out.str();
    }

private:
    void writeText(std::ostringstream &out) const
    {
        std::visit(
            [&out](const auto &value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::monostate>) {
                    out << "null";
                } else if constexpr (std::is_same_v<T, bool>) {
                    out << (value ? "true" : "false");
                } else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, double>) {
                    // Uses the stream's default formatting, six significant digits for doubles.
                    // For example, 1.0/3 prints 0.333333.
                    out << value;
                } else if constexpr (std::is_same_v<T, std::string>) {
                    // Strings are quoted as they are, with no escaping of quotes inside them.
                    out << '"' << value << '"';
                } else if constexpr (std::is_same_v<T, EncodableBytes>) {
                    // Bytes show only their count. For example, three bytes print bytes[3].
                    out << "bytes[" << value.size() << ']';
                } else if constexpr (std::is_same_v<T, EncodableList>) {
                    out << '[';
                    for (std::size_t i = 0; i < value.size(); ++i) {
                        out << (i ? ", " : "");
                        value[i].writeText(out);
                    }
                    out << ']';
                } else {
                    out << '{';
                    bool first = true;
                    for (const auto &[key, item] : value) {
                        // Entries print in key order because std::map is sorted. For example,
                        // {"a": 1, "b": true}.
                        out << (first ? "" : ", ") << '"' << key << "\": ";
                        item.writeText(out);
                        first = false;
                    }
                    out << '}';
                }
            },
            variant());
    }
};

// A decoded or to-be-encoded call: the method name plus one argument value, which is null when
// there is none.
struct MethodCall
{
    std::string method;
    EncodableValue arguments;

    friend bool operator==(const MethodCall &a, const MethodCall &b)
    {
        return a.method == b.method && a.arguments == b.arguments;
    }
    std::string toText() const { return method + "(" + arguments.toText() + ")"; }
};

struct ReplyEnvelope
{
    enum class Kind : std::uint8_t
    {
        Success = 0,
        Error = 1,
        NotImplemented = 2
    };

    // The default kind makes a default-constructed envelope a not-implemented reply, which is what
    // notImplemented() returns.
    Kind kind = Kind::NotImplemented;
    EncodableValue value; // the success value, or the error details
    std::string errorCode;
    std::string errorMessage;

    // The braces follow the field order: kind, value, code, message.
    static ReplyEnvelope success(EncodableValue value) { return {Kind::Success, std::move(value), {}, {}}; }
    static ReplyEnvelope error(std::string code, std::string message, EncodableValue details = {})
    {
        return {Kind::Error, std::move(details), std::move(code), std::move(message)};
    }
    static ReplyEnvelope notImplemented() { return {}; }

    friend bool operator==(const ReplyEnvelope &a, const ReplyEnvelope &b)
    {
        return a.kind == b.kind && a.value == b.value && a.errorCode == b.errorCode &&
               a.errorMessage == b.errorMessage;
    }
    std::string toText() const
    {
        switch (kind) {
        case Kind::Success:
            return "success " + value.toText();
        case Kind::Error:
            return "error " + errorCode + ": " + errorMessage + " " + value.toText();
        case Kind::NotImplemented:
            break;
        }
        return "not implemented";
    }
};

// Either a decoded value or the reason it was refused.
template <typename T> struct Decoded
{
    // Set only on success. error stays empty then and holds the reason otherwise.
    std::optional<T> value;
    std::string error;

    explicit operator bool() const { return value.has_value(); }
};

class StandardCodec
{
public:
    // The deepest allowed nesting: value(0) is the top level, and a value asked for at depth 65 is
    // refused.
    static constexpr std::size_t kMaxDepth = 64;
    // The largest count any length field may carry, 268435456, whatever the input size.
    static constexpr std::uint32_t kMaxSize = 256u * 1024u * 1024u;

    static std::vector<std::uint8_t> encodeValue(const EncodableValue &value)
    {
        std::vector<std::uint8_t> out;
        writeValue(out, value);
        return out;
    }
    // The name goes out as a full string value: tag, four-byte length, bytes. For example, method
    // "go" with a null argument gives 05 02 00 00 00 67 6F 00.
    static std::vector<std::uint8_t> encodeMethodCall(const MethodCall &call)
    {
        std::vector<std::uint8_t> out;
        writeValue(out, EncodableValue(call.method));
        writeValue(out, call.arguments);
        return out;
    }
    static std::vector<std::uint8_t> encodeEnvelope(const ReplyEnvelope &envelope)
    {
        // The kind byte comes first. An error adds its code and message as string values, and only
        // not-implemented writes nothing more, so it is the single byte 02.
        std::vector<std::uint8_t> out{static_cast<std::uint8_t>(envelope.kind)};
        if (envelope.kind == ReplyEnvelope::Kind::Error) {
            writeValue(out, EncodableValue(envelope.errorCode));
            writeValue(out, EncodableValue(envelope.errorMessage));
        }
        if (envelope.kind != ReplyEnvelope::Kind::NotImplemented)
            writeValue(out, envelope.value);
        return out;
    }

    static Decoded<EncodableValue> decodeValue(const std::uint8_t *data, std::size_t size)
    {
        Reader reader(data, size);
        // The top-level value starts at depth 0.
        auto value = reader.value(0);
        return finish(reader, std::move(value));
    }
    static Decoded<MethodCall> decodeMethodCall(const std::uint8_t *data, std::size_t size)
    {
        Reader reader(data, size);
        auto name = reader.value(0);
        std::optional<MethodCall> call;
        // A missing name means the reader has already failed, so only a present non-string name
        // needs its own message.
        if (name && !std::holds_alternative<std::string>(*name))
            reader.fail("the method name is not a string");
        // An empty error here means the name held a string, so std::get below cannot throw.
        if (reader.error.empty()) {
            auto arguments = reader.value(0);
            if (arguments)
                call = MethodCall{std::get<std::string>(*name), std::move(*arguments)};
        }
        return finish(reader, std::move(call));
    }
    static Decoded<ReplyEnvelope> decodeEnvelope(const std::uint8_t *data, std::size_t size)
    {
        Reader reader(data, size);
        std::optional<ReplyEnvelope> envelope;
        // A missing kind byte records truncated input. The chain below then leaves envelope empty,
        // and finish reports that error.
        const auto kind = reader.byte();
        if (kind == std::uint8_t(ReplyEnvelope::Kind::Success)) {
            if (auto value = reader.value(0))
                envelope = ReplyEnvelope::success(std::move(*value));
        } else if (kind == std::uint8_t(ReplyEnvelope::Kind::Error)) {
            auto code = reader.stringValue();
            auto message = code ? reader.stringValue() : std::nullopt;
            // Each step runs only if the one before succeeded, so the first failure stops the
            // reading.
            auto details = message ? reader.value(0) : std::nullopt;
            if (details)
                envelope = ReplyEnvelope::error(std::move(*code), std::move(*message), std::move(*details));
        } else if (kind == std::uint8_t(ReplyEnvelope::Kind::NotImplemented)) {
            envelope = ReplyEnvelope::notImplemented();
        } else if (kind) {
            reader.fail("unknown envelope kind " + std::to_string(*kind));
        }
        return finish(reader, std::move(envelope));
    }

private:
    // Declaration order gives the wire tags 0 to 8 used in the format above.
    enum Tag : std::uint8_t
    {
        Null,
        False,
        True,
        Int64,
        Double,
        String,
        Bytes,
        List,
        Map
    };

    // Writes the low count bytes, least significant first. For example, 0x0102 with count 4 gives
    // 02 01 00 00.
    static void writeFixed(std::vector<std::uint8_t> &out, std::uint64_t bits, int count)
    {
        for (int i = 0; i < count; ++i)
            out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    static void writeSized(std::vector<std::uint8_t> &out, const void *data, std::size_t size)
    {
        // The four-byte length comes before the raw bytes, with no terminator.
        writeFixed(out, size, 4);
        const auto *bytes = static_cast<const std::uint8_t *>(data);
        out.insert(out.end(), bytes, bytes + size);
    }
    static void writeValue(std::vector<std::uint8_t> &out, const EncodableValue &value)
    {
        std::visit(
            [&out](const auto &item) {
                using T = std::decay_t<decltype(item)>;
                if constexpr (std::is_same_v<T, std::monostate>) {
                    out.push_back(Null);
                } else if constexpr (std::is_same_v<T, bool>) {
                    out.push_back(item ? True : False);
                } else if constexpr (std::is_same_v<T, std::int64_t>) {
                    out.push_back(Int64);
                    // The cast keeps the two's-complement bits. For example, -1 goes out as eight
                    // FF bytes.
                    writeFixed(out, static_cast<std::uint64_t>(item), 8);
                } else if constexpr (std::is_same_v<T, double>) {
                    std::uint64_t bits = 0;
                    // Copies the double's bits into an integer so they can be written byte by byte
                    // in the same little-endian order.
                    std::memcpy(&bits, &item, sizeof bits);
                    out.push_back(Double);
                    writeFixed(out, bits, 8);
                } else if constexpr (std::is_same_v<T, std::string>) {
                    out.push_back(String);
                    writeSized(out, item.data(), item.size());
                } else if constexpr (std::is_same_v<T, EncodableBytes>) {
                    out.push_back(Bytes);
                    writeSized(out, item.data(), item.size());
                } else if constexpr (std::is_same_v<T, EncodableList>) {
                    out.push_back(List);
                    // A list writes its element count, then each element with its own tag.
                    writeFixed(out, item.size(), 4);
                    for (const auto &element : item)
                        writeValue(out, element);
                } else {
                    out.push_back(Map);
                    writeFixed(out, item.size(), 4);
                    for (const auto &[key, element] : item) {
                        // Map keys are written as bare sized text with no tag, so the reader takes
                        // them with text() and not value().
                        writeSized(out, key.data(), key.size());
                        writeValue(out, element);
                    }
                }
            },
            value.variant());
    }

    struct Reader
    {
        const std::uint8_t *data;
        std::size_t size;
        // Advances only after a successful check against remaining(), so it never passes size.
        std::size_t position = 0;
        std::string error;

        Reader(const std::uint8_t *input, std::size_t length)
            : data(input)
            , size(length)
        {}

        std::size_t remaining() const { return size - position; }

        // Only the first reason is kept, with its offset. For example, "truncated input at byte
        // 3".
        void fail(std::string reason)
        {
            if (error.empty())
                error = std::move(reason) + " at byte " + std::to_string(position);
        }

        std::optional<std::uint64_t> fixed(int count)
        {
            // Once an error is recorded, every read fails without moving the position, and fail
            // keeps the earlier message.
            if (!error.empty() || remaining() < std::size_t(count)) {
                fail("truncated input");
                return std::nullopt;
            }
            std::uint64_t bits = 0;
            for (int i = 0; i < count; ++i)
                bits |= std::uint64_t(data[position + i]) << (8 * i);
            position += count;
            return bits;
        }
        std::optional<std::uint8_t> byte()
        {
            const auto bits = fixed(1);
            return bits ? std::optional<std::uint8_t>(std::uint8_t(*bits)) : std::nullopt;
        }

        // A count of items each at least `minimumItemSize` bytes long: larger than the input can
        // hold means a lying length field, refused before anything is reserved.
        std::optional<std::size_t> count(std::size_t minimumItemSize)
        {
            const auto bits = fixed(4);
            if (!bits)
                return std::nullopt;
            // This check comes first, so the product below is at most 268435456 × 5 and cannot
            // overflow 64 bits.
            if (*bits > kMaxSize) {
                fail("size " + std::to_string(*bits) + " above the limit");
                return std::nullopt;
            }
            // For example, a list claiming 10 items with 4 bytes left gives 10 × 1 > 4 and is
            // refused before anything is reserved.
            if (*bits * minimumItemSize > remaining()) {
                fail("size " + std::to_string(*bits) + " beyond the end of the input");
                return std::nullopt;
            }
            return std::size_t(*bits);
        }

        std::optional<std::string> text()
        {
            const auto length = count(1);
            if (!length)
                return std::nullopt;
            // The text is copied before validation. Position moves only after the UTF-8 check, so
            // an error offset points at the text's first byte.
            std::string result(reinterpret_cast<const char *>(data + position), *length);
            if (!isUtf8(result)) {
                fail("invalid UTF-8 text");
                return std::nullopt;
            }
            position += *length;
            return result;
        }
        std::optional<std::string> stringValue()
        {
            const auto tag = byte();
            // When the tag byte itself is missing, the error is already set and the line below
            // returns nothing.
            if (tag && *tag != String)
                fail("a string was expected");
            return error.empty() ? text() : std::nullopt;
        }

        std::optional<EncodableValue> value(std::size_t depth)
        {
            if (depth > kMaxDepth) {
                fail("nesting deeper than " + std::to_string(kMaxDepth));
                return std::nullopt;
            }
            const auto tag = byte();
            if (!tag)
                return std::nullopt;
            switch (*tag) {
            case Null:
                return EncodableValue();
            case False:
            case True:
                // Tag 1 gives false and tag 2 gives true.
                return EncodableValue(*tag == True);
            case Int64:
                if (const auto bits = fixed(8))
                    return EncodableValue(static_cast<std::int64_t>(*bits));
                return std::nullopt;
            case Double:
                if (const auto bits = fixed(8)) {
                    double number = 0;
                    std::memcpy(&number, &*bits, sizeof number);
                    return EncodableValue(number);
                }
                return std::nullopt;
            case String:
                if (auto result = text())
                    return EncodableValue(std::move(*result));
                return std::nullopt;
            case Bytes:
                if (const auto length = count(1)) {
                    // count(1) has already bounded the length by the remaining input, so this
                    // range stays inside the data.
                    EncodableBytes bytes(data + position, data + position + *length);
                    position += *length;
                    return EncodableValue(std::move(bytes));
                }
                return std::nullopt;
            case List:
                return list(depth);
            case Map:
                return map(depth);
            default:
                fail("unknown type tag " + std::to_string(*tag));
                return std::nullopt;
            }
        }

        std::optional<EncodableValue> list(std::size_t depth)
        {
            const auto length = count(1);
            if (!length)
                return std::nullopt;
            EncodableList items;
            // Reserving is bounded because each item takes at least one byte, its tag, and
            // count(1) checked that many bytes remain.
            items.reserve(*length);
            for (std::size_t i = 0; i < *length; ++i) {
                auto item = value(depth + 1);
                // One bad item abandons the whole list; the reason is already in error.
                if (!item)
                    return std::nullopt;
                items.push_back(std::move(*item));
            }
            return EncodableValue(std::move(items));
        }
        std::optional<EncodableValue> map(std::size_t depth)
        {
            // An entry is at least a four-byte key length and a one-byte value.
            const auto length = count(5);
            if (!length)
                return std::nullopt;
            EncodableMap entries;
            for (std::size_t i = 0; i < *length; ++i) {
                // The key carries no tag, matching how writeValue writes map keys.
                auto key = text();
                auto item = key ? value(depth + 1) : std::nullopt;
                if (!item)
                    return std::nullopt;
                // A repeated key is refused instead of one value silently replacing the other. The
                // order of keys is not checked.
                if (!entries.emplace(std::move(*key), std::move(*item)).second) {
                    fail("duplicate map key");
                    return std::nullopt;
                }
            }
            return EncodableValue(std::move(entries));
        }

        // Checks standard UTF-8: the byte pattern of each sequence, the shortest form, the
        // U+10FFFF ceiling and the absence of surrogates.
        static bool isUtf8(const std::string &text)
        {
            const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
            const std::size_t size = text.size();
            for (std::size_t i = 0; i < size;) {
                const unsigned char lead = bytes[i];
                std::size_t extra = 0;
                std::uint32_t point = 0;
                // A single-byte ASCII character needs no further checks.
                if (lead < 0x80) {
                    ++i;
                    continue;
                } else if ((lead & 0xE0) == 0xC0) {
                    extra = 1;
                    point = lead & 0x1F;
                } else if ((lead & 0xF0) == 0xE0) {
                    extra = 2;
                    point = lead & 0x0F;
                } else if ((lead & 0xF8) == 0xF0) {
                    extra = 3;
                    point = lead & 0x07;
                } else {
                    // A lone continuation byte or a lead byte of 0xF8 or above is refused.
                    return false;
                }
                // The extra bytes must all lie after the lead byte. For example, lead 0xC3 as the
                // last byte gives size - i = 1 ≤ 1, so it is refused.
                if (size - i <= extra)
                    return false;
                for (std::size_t k = 1; k <= extra; ++k) {
                    if ((bytes[i + k] & 0xC0) != 0x80)
                        return false;
                    point = (point << 6) | (bytes[i + k] & 0x3F);
                }
                // Indexed by the number of extra bytes. For example, C0 80 decodes to 0, below
                // 0x80, so this overlong form is refused.
                static constexpr std::uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
                if (point < kSmallest[extra] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
                    return false;
                i += extra + 1;
            }
            return true;
        }
    };

    template <typename T> static Decoded<T> finish(const Reader &reader, std::optional<T> value);
};

// Checks in order: a recorded error, then a missing value, then leftover input. So a reader error
// always takes precedence over the generic message.
template <typename T> Decoded<T> StandardCodec::finish(const Reader &reader, std::optional<T> value)
{
    if (!reader.error.empty())
        return {std::nullopt, reader.error};
    if (!value)
        return {std::nullopt, "malformed input"};
    // For example, a 10-byte message whose value ends at byte 7 gives "3 trailing bytes".
    if (reader.position != reader.size)
        return {std::nullopt, std::to_string(reader.size - reader.position) + " trailing bytes"};
    return {std::move(value), {}};
}

} // namespace veltaro::plugin_api
