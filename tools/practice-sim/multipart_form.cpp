/*
 * Reads a multipart/form-data body into its parts, in the order they appear. parse takes the
 * boundary from the Content-Type parameters and walks the body from one delimiter line to the
 * next. For each part it reads the header lines, using splitParameters again on
 * Content-Disposition to get the field name and file name. Any failure stops the whole parse and
 * leaves the reason in the caller's text, and duplicate part names are all kept.
 */
#include "multipart_form.h"

#include <QHash>
#include <QUrl>

namespace {
// Splits `header` ("value; key=token; key="quoted; text"") into its leading value and its
// parameters, keys in lower case. Quoted strings may hold ";" and backslash escapes.
QByteArray splitParameters(const QByteArray &header, QHash<QByteArray, QByteArray> *parameters)
{
    QList<QByteArray> pieces;
    QByteArray current;
    bool quoted = false;
    for (qsizetype i = 0; i < header.size(); ++i) {
        const char c = header.at(i);
        // An escaped character is copied with its backslash, so an escaped quote does not end the
        // quoted text and an escaped ';' does not split; the escape is removed later, and only for
        // quoted values.
        if (quoted && c == '\\' && i + 1 < header.size()) {
            current.append('\\').append(header.at(++i));
        } else if (c == '"') {
            quoted = !quoted;
            current.append(c);
        } else if (c == ';' && !quoted) {
            pieces.append(current.trimmed());
            current.clear();
        } else {
            current.append(c);
        }
    }
    pieces.append(current.trimmed());

    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const qsizetype equals = pieces.at(i).indexOf('=');
        // Pieces without '=' or starting with it are dropped, and a repeated key keeps its last
        // value.
        if (equals <= 0)
            continue;
        const QByteArray key = pieces.at(i).left(equals).trimmed().toLower();
        QByteArray value = pieces.at(i).mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) {
            const QByteArray inner = value.mid(1, value.size() - 2);
            value.clear();
            for (qsizetype j = 0; j < inner.size(); ++j) {
                if (inner.at(j) == '\\' && j + 1 < inner.size())
                    ++j;
                value.append(inner.at(j));
            }
        }
        parameters->insert(key, value);
    }
    // The leading value is lower-cased, so "Multipart/Form-Data; boundary=x" compares equal to
    // "multipart/form-data".
    return pieces.first().toLower();
}

// The extended form filename*=UTF-8''percent%20encoded, when a writer chose it.
std::optional<QString> decodeExtendedValue(const QByteArray &value)
{
    // Text without the '' separator is not in the extended form, and the caller then falls back to
    // the plain filename.
    const qsizetype quote = value.indexOf("''");
    if (quote < 0)
        return std::nullopt;
    return QUrl::fromPercentEncoding(value.mid(quote + 2));
}
} // namespace

std::optional<MultipartForm> MultipartForm::parse(const QByteArray &contentType, const QByteArray &body,
                                                  QString *problem)
{
    QHash<QByteArray, QByteArray> typeParameters;
    if (splitParameters(contentType, &typeParameters) != "multipart/form-data") {
        *problem = QStringLiteral("expected a multipart/form-data body, got Content-Type \"%1\"")
                       .arg(QString::fromUtf8(contentType));
        return std::nullopt;
    }
    const QByteArray boundary = typeParameters.value("boundary");
    if (boundary.isEmpty()) {
        *problem = QStringLiteral("the multipart Content-Type has no boundary");
        return std::nullopt;
    }

    const QByteArray delimiter = "--" + boundary;
    // Later delimiters count only after a CRLF, so boundary text inside part content ends a part
    // only when it starts a line; anything before the first delimiter is a preamble and is
    // skipped.
    qsizetype position = body.startsWith(delimiter) ? 0 : body.indexOf("\r\n" + delimiter);
    if (position < 0) {
        *problem = QStringLiteral("the multipart body never shows its boundary");
        return std::nullopt;
    }
    // Skip the CRLF so that position rests on the delimiter's leading "--".
    if (position > 0)
        position += 2;

    MultipartForm form;
    while (true) {
        position += delimiter.size();
        if (body.mid(position, 2) == "--")
            return form; // closing delimiter; what follows is an epilogue
        const qsizetype lineEnd = body.indexOf("\r\n", position);
        if (lineEnd < 0) {
            *problem = QStringLiteral("the multipart body ends without its closing boundary");
            return std::nullopt;
        }
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", lineEnd);
        // The part's body ends just before the CRLF that precedes the next delimiter.
        const qsizetype next = body.indexOf("\r\n" + delimiter, lineEnd);
        if (next < 0) {
            *problem = QStringLiteral("the multipart body ends without its closing boundary");
            return std::nullopt;
        }

        Part part;
        qsizetype bodyStart = lineEnd + 2; // a part without headers starts with an empty line
        if (body.mid(lineEnd, 4) != "\r\n\r\n") {
            // A blank line found only after the next delimiter belongs to a later part, so this
            // part has no end of headers.
            if (headersEnd < 0 || headersEnd > next) {
                *problem = QStringLiteral("a multipart part has no end of headers");
                return std::nullopt;
            }
            // Splitting on '\n' leaves a trailing '\r' on each line, and trimmed() below removes
            // it.
            const QList<QByteArray> lines = body.mid(lineEnd + 2, headersEnd - lineEnd - 2).split('\n');
            bodyStart = headersEnd + 4;
            for (const QByteArray &rawLine : lines) {
                const QByteArray line = rawLine.trimmed();
                const qsizetype colon = line.indexOf(':');
                if (colon <= 0)
                    continue;
                const QByteArray key = line.left(colon).trimmed().toLower();
                const QByteArray value = line.mid(colon + 1).trimmed();
                if (key == "content-type") {
                    part.contentType = value;
                } else if (key == "content-disposition") {
                    QHash<QByteArray, QByteArray> parameters;
                    if (splitParameters(value, &parameters) != "form-data")
                        continue;
                    part.name = QString::fromUtf8(parameters.value("name"));
                    // filename* wins when it decodes; a filename* without '' falls back to the
                    // plain filename.
                    if (parameters.contains("filename*"))
                        part.fileName = decodeExtendedValue(parameters.value("filename*"));
                    if (!part.fileName && parameters.contains("filename"))
                        part.fileName = QString::fromUtf8(parameters.value("filename"));
                }
            }
        } else {
            bodyStart = lineEnd + 4;
        }
        part.body = body.mid(bodyStart, next - bodyStart);
        form.m_parts.append(part);
        // This steps back onto the "--" of the next delimiter, which the loop head steps over
        // again. Example: boundary XY and body "--XY\r\nContent-Disposition: form-data;
        // name="a"\r\n\r\nhi\r\n--XY--" give one part named a with the body "hi".
        position = next + 2;
    }
}
