#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

// The answer of a cloud function, whatever its status.
struct CloudFunctionResponse
{
    int statusCode = 0;
    // The body read as JSON; undefined when it is not JSON.
    QJsonValue body;
    // The body as it arrived.
    QByteArray bodyBytes;

    bool isSuccess() const { return statusCode >= 200 && statusCode <= 299; }

    bool operator==(const CloudFunctionResponse &) const = default;
    // "CloudFunctionResponse(statusCode: 200, body: {…})"
    QString toString() const;
};
