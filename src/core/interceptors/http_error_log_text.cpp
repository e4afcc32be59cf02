/*
 * Builds the log entry for a failed exchange: the request line, its headers and body, then, if an
 * answer came, its status, headers and body, between fixed start and end markers. Header values
 * pass through shownHeaderValue, which masks credential headers in any letter case. Bodies pass
 * through requestBodyText or responseBodyText, which give text as it is and only a type and byte
 * count for anything else. Body text is split at every line break and indented two spaces.
 */
#include "core/interceptors/http_error_log_text.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>

namespace {

// E.g. an empty content type and 512 bytes give "<unknown type, 512 bytes>".
QString bodySummary(const QByteArray &contentType, qint64 length)
{
    const QString type =
        contentType.isEmpty() ? QStringLiteral("unknown type") : QString::fromUtf8(contentType);
    return QStringLiteral("<%1, %2 bytes>").arg(type, QString::number(length));
}

void appendIndented(QStringList &lines, const QString &text)
{
    // Splits on CRLF, CR or LF, so a body with Windows line endings shows no stray carriage
    // returns.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    for (const QString &line : text.split(lineBreak))
        lines.append(QStringLiteral("  ") + line);
}

void appendRequestHeaders(QStringList &lines, const HttpHeaders &headers)
{
    if (headers.isEmpty())
        return;
    lines.append(QStringLiteral("Headers:"));
    for (const auto &[name, value] : headers)
        lines.append(QStringLiteral("  %1: %2")
                         .arg(QString::fromUtf8(name),
                              HttpErrorLogText::shownHeaderValue(name, QString::fromUtf8(value))));
}

// An answer may repeat a header; its values are written together, in arrival order.
void appendResponseHeaders(QStringList &lines, const HttpHeaders &headers)
{
    if (headers.isEmpty())
        return;
    QList<std::pair<QByteArray, QStringList>> grouped;
    for (const auto &[name, value] : headers) {
        // Names are compared without regard to case, so "set-cookie" and "Set-Cookie" fall into
        // one group under the first spelling seen.
        auto group = std::find_if(grouped.begin(), grouped.end(), [&name](const auto &entry) {
            return entry.first.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (group == grouped.end())
            group = grouped.insert(grouped.end(), {name, {}});
        group->second.append(QString::fromUtf8(value));
    }
    lines.append(QStringLiteral("Headers:"));
    for (const auto &[name, values] : grouped)
        lines.append(
            QStringLiteral("  %1: %2")
                .arg(QString::fromUtf8(name),
                     HttpErrorLogText::shownHeaderValue(
                         name, QLatin1Char('[') + values.join(QStringLiteral(", ")) + QLatin1Char(']'))));
}

} // namespace

QString HttpErrorLogText::build(const HttpFailure &failure)
{
    const HttpRequest &request = failure.request();
    QStringList lines{QStringLiteral("--- HTTP ERROR ---"),
                      QStringLiteral("REQUEST > %1 %2")
                          .arg(QString::fromLatin1(httpMethodName(request.method)), urlText(request.url))};
    appendRequestHeaders(lines, request.headers);
    if (!request.body.isEmpty()) {
        lines.append(QStringLiteral("Data:"));
        appendIndented(lines, requestBodyText(request.body));
    }
    if (const std::optional<HttpResponse> &response = failure.response()) {
        lines.append(QStringLiteral("RESPONSE > status %1").arg(response->statusCode));
        appendResponseHeaders(lines, response->headers);
        if (!response->body.isEmpty()) {
            lines.append(QStringLiteral("Data:"));
            appendIndented(lines, responseBodyText(*response));
        }
    }
    lines.append(QStringLiteral("--- END ERROR ---"));
    return lines.join(QLatin1Char('\n'));
}

QString HttpErrorLogText::urlText(const QUrl &url)
{
    return url.toString(QUrl::RemoveUserInfo);
}

bool HttpErrorLogText::isCredentialHeader(const QByteArray &name)
{
    // Compared below without regard to case, as HTTP header names are.
    static const std::array<QByteArray, 4> credentials{"Authorization", "X-Gateway-Token", "Cookie",
                                                       "Set-Cookie"};
    return std::any_of(credentials.begin(), credentials.end(), [&name](const QByteArray &credential) {
        return credential.compare(name, Qt::CaseInsensitive) == 0;
    });
}

QString HttpErrorLogText::shownHeaderValue(const QByteArray &name, const QString &value)
{
    return isCredentialHeader(name) ? mask : value;
}

QString HttpErrorLogText::requestBodyText(const HttpBody &body)
{
    switch (body.kind()) {
    case HttpBody::Kind::Json:
    case HttpBody::Kind::Text:
        return QString::fromUtf8(body.data());
    case HttpBody::Kind::Multipart: {
        qint64 length = body.length();
        if (length < 0) {
            // Not encoded yet: the parts' own bytes are what the reader wants to know about.
            length = 0;
            // E.g. parts of 100 and 250 bytes give 350, which leaves out boundaries and part
            // headers.
            for (const HttpMultipartPart &part : body.parts())
                length += part.content.size();
        }
        return bodySummary(body.contentType(), length);
    }
    // Binary, streamed and empty bodies are only summarised, never written out.
    case HttpBody::Kind::Bytes:
    case HttpBody::Kind::Stream:
    case HttpBody::Kind::None:
        break;
    }
    return bodySummary(body.contentType(), body.length());
}

QString HttpErrorLogText::responseBodyText(const HttpResponse &response)
{
    // Text answers are written out; e.g. a 2048-byte answer that is not text reads "<image/jpeg,
    // 2048 bytes>" when that is its content type.
    return response.isTextual() ? response.text() : bodySummary(response.contentType(), response.body.size());
}
