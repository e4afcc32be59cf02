#pragma once

#include "core/http/http_failure.h"

#include <QString>
#include <QUrl>

// The text both HTTP error-logging interceptors write for a failed exchange: the request and,
// when one arrived, the answer, one item per line. Credentials are masked and bodies that are
// not text (multipart, binary, streamed) are summarised, so that the log never holds a token or
// a patient's picture.
class HttpErrorLogText
{
public:
    static inline const QString mask = QStringLiteral("********");

    static QString build(const HttpFailure &failure);
    // The URL with its query, without the user name and password it might carry.
    static QString urlText(const QUrl &url);
    static bool isCredentialHeader(const QByteArray &name);
    // The header's value as it may be shown: the mask for a credential header.
    static QString shownHeaderValue(const QByteArray &name, const QString &value);
    // The body as it may be shown: text as it is, anything else as "<type, N bytes>".
    static QString requestBodyText(const HttpBody &body);
    static QString responseBodyText(const HttpResponse &response);
};
