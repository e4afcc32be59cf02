#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QHttpServerRequest;

// A request copied out of the HTTP server, so that it can outlive the server's own object when an
// answer is delayed, and so that routing never sees a path the server already decoded.
struct SimRequest
{
    QString method;   // upper case, e.g. "GET"
    QString rawPath;  // as received, still percent-encoded
    QString rawQuery; // as received, without the "?"
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    static SimRequest fromHttp(const QHttpServerRequest &request);

    // Case-insensitive header look-up; empty when absent.
    QByteArray header(const QByteArray &name) const;

    // The first value of a query item, percent-decoded; empty when absent.
    QString queryValue(const QString &key) const;

    // The path split on "/" and only then percent-decoded segment by segment, so that an encoded
    // "/" stays inside its segment. The leading empty segment is dropped; others are kept so that
    // "//" or a trailing "/" never match a route.
    QStringList pathSegments() const;

    // The decoded segments joined again, for matching test rules written with plain text.
    QString decodedPath() const;

    // Path and query as received, for log lines.
    QString target() const;
};
