/*
 * Joins a service base address with an already encoded path and a query, and encodes a path one
 * segment at a time.
 */
#include "core/cloud/cloud_service_url.h"

#include "core/utils/uri_component.h"

#include <QStringList>

QUrl CloudServiceUrl::build(const QUrl &base, const QString &encodedPath, const Query &query)
{
    QString prefix = base.path(QUrl::FullyEncoded);
    // Trailing slashes are dropped, so base path "/api/" and path "/v1/x" give "/api/v1/x", not
    // "/api//v1/x".
    while (prefix.endsWith(QLatin1Char('/')))
        prefix.chop(1);
    QUrl url = base;
    url.setPath(prefix + encodedPath, QUrl::TolerantMode);
    QStringList items;
    for (const auto &[name, value] : query)
        items.append(encodeUriComponent(name) + QLatin1Char('=') + encodeUriComponent(value));
    // An empty query also clears any query the base had, just as the fragment is cleared next.
    url.setQuery(items.isEmpty() ? QString() : items.join(QLatin1Char('&')), QUrl::TolerantMode);
    url.setFragment(QString());
    return url;
}

QString CloudServiceUrl::encodeSegments(const QString &path)
{
    // Each part between slashes is encoded on its own, so the slashes survive as separators.
    QStringList segments = path.split(QLatin1Char('/'));
    for (QString &segment : segments)
        segment = encodeUriComponent(segment);
    return segments.join(QLatin1Char('/'));
}
