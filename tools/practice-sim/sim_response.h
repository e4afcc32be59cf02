#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

class QHttpServerResponder;

// An answer before it is written to the socket.
struct SimResponse
{
    int status = 200;
    QByteArray contentType; // empty: no body
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> extraHeaders;

    static SimResponse json(int status, const QJsonObject &object);
    static SimResponse bytes(int status, const QByteArray &contentType, const QByteArray &body);
    static SimResponse noContent();

    // The error body every failure carries: {"error":{"code":…,"message":…}}.
    static SimResponse error(int status, const QString &code, const QString &message);

    // Writes status line, headers and body. A 204 carries no length at all; every other answer
    // states it, even when empty, so that the connection can be reused.
    void writeTo(QHttpServerResponder &responder) const;
};
