#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <utility>

// The address of one call to a cloud service: its base address (scheme, host and an optional
// path prefix), the service's own path, and query items.
class CloudServiceUrl
{
public:
    using Query = QList<std::pair<QString, QString>>;

    // encodedPath: already percent-encoded, starting with "/". Query values are encoded as URI
    // components, so that "+", "/" and "=" of a base64 value reach the server as they are.
    static QUrl build(const QUrl &base, const QString &encodedPath, const Query &query = {});
    // Each segment of a slash-separated path encoded as a URI component, the slashes kept.
    static QString encodeSegments(const QString &path);
};
