#include "core/http/http_request.h"

QByteArray HttpRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QString HttpRequest::summary() const
{
    // Messages end up in logs and toasts: query strings and user info can carry keys and tokens.
    const QString address =
        url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
    return QString::fromLatin1(httpMethodName(method)) + QLatin1Char(' ') + address;
}
