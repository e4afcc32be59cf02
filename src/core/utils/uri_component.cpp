#include "core/utils/uri_component.h"

#include <QUrl>

QString encodeUriComponent(const QString &text)
{
    // toPercentEncoding leaves the RFC 3986 unreserved set alone; the URI-component set also
    // keeps ! * ' ( ).
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!*'()")));
}
