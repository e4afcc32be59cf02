/*
 * Copies a server request into plain values and offers look-ups on them: headers by
 * case-insensitive name, query items decoded, and a path that is split before it is
 * percent-decoded.
 */
#include "sim_request.h"

#include <QHttpServerRequest>
#include <QMetaEnum>
#include <QUrl>
#include <QUrlQuery>

namespace {
QString methodName(QHttpServerRequest::Method method)
{
    const char *const key =
        QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(static_cast<int>(method));
    // A method value with no enumerator name gives a null key and so the text "UNKNOWN".
    return key ? QString::fromLatin1(key).toUpper() : QStringLiteral("UNKNOWN");
}
} // namespace

SimRequest SimRequest::fromHttp(const QHttpServerRequest &request)
{
    SimRequest copy;
    copy.method = methodName(request.method());
    // FullyEncoded keeps escapes such as "%2F", so pathSegments can split on real slashes before
    // decoding.
    copy.rawPath = request.url().path(QUrl::FullyEncoded);
    copy.rawQuery = request.url().query(QUrl::FullyEncoded);
    copy.headers = request.headers();
    copy.body = request.body();
    return copy;
}

QByteArray SimRequest::header(const QByteArray &name) const
{
    // The first header with a matching name wins, so later values of a repeated header are never
    // returned.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QString SimRequest::queryValue(const QString &key) const
{
    const QUrlQuery query(rawQuery);
    return query.hasQueryItem(key) ? query.queryItemValue(key, QUrl::FullyDecoded) : QString();
}

QStringList SimRequest::pathSegments() const
{
    // Example: "/api/a%2Fb/" splits into "", "api", "a%2Fb", ""; the leading "" is dropped, the
    // trailing one stays, and decoding gives "api", "a/b", "".
    QStringList segments = rawPath.split(QLatin1Char('/'));
    if (!segments.isEmpty() && segments.first().isEmpty())
        segments.removeFirst();
    for (QString &segment : segments)
        segment = QUrl::fromPercentEncoding(segment.toUtf8());
    return segments;
}

QString SimRequest::decodedPath() const
{
    // Decoded slashes rejoin as plain ones, so "a%2Fb" and "a/b" give the same decodedPath.
    return QLatin1Char('/') + pathSegments().join(QLatin1Char('/'));
}

QString SimRequest::target() const
{
    return rawQuery.isEmpty() ? rawPath : rawPath + QLatin1Char('?') + rawQuery;
}
