/*
 * Percent-encodes a text as one URI component and decodes such text back, leaving malformed
 * escapes and invalid UTF-8 untouched.
 */
#include "core/utils/uri_component.h"

#include <QStringDecoder>
#include <QUrl>

QString encodeUriComponent(const QString &text)
{
    // toPercentEncoding leaves the RFC 3986 unreserved set alone; the URI-component set also
    // keeps ! * ' ( ).
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!*'()")));
}

namespace {

// Gives 0 to 15 for a hex digit of either case, -1 for anything else.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

QString decodeUriComponentLenient(const QString &text)
{
    // Without a '%' there is nothing to decode.
    if (!text.contains(QLatin1Char('%')))
        return text;
    // Working on UTF-8 bytes lets "%C3%A9" join into the two bytes of "é", and lets unescaped
    // non-ASCII characters pass through as their own bytes.
    const QByteArray utf8 = text.toUtf8();
    QByteArray bytes;
    bytes.reserve(utf8.size());
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        // Needs two more bytes after the '%', so a trailing "%4" is copied as it stands.
        if (utf8[i] == '%' && i + 2 < utf8.size() && hexValue(utf8[i + 1]) >= 0 &&
            hexValue(utf8[i + 2]) >= 0) {
            bytes.append(char(hexValue(utf8[i + 1]) * 16 + hexValue(utf8[i + 2])));
            i += 2;
        } else {
            bytes.append(utf8[i]);
        }
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(bytes);
    // "%FF" alone is not UTF-8: the decoder reports an error and the original text is returned.
    return decoder.hasError() ? text : decoded;
}
