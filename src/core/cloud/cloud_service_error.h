#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The error object Google's REST services answer with:
// {"error": {"code": 400, "message": "EMAIL_NOT_FOUND", "status": "INVALID_ARGUMENT"}}.
// Authentication puts its code at the start of the message ("TOO_MANY_ATTEMPTS_TRY_LATER : Access
// to this account…"); the document database puts it in the status ("ABORTED").
struct CloudServiceError
{
    int code = 0;
    QString message;
    QString status; // empty when absent

    // None when the body is not such an object.
    static std::optional<CloudServiceError> fromBody(const QByteArray &body);

    // The upper-case code that starts the message ("EMAIL_NOT_FOUND"); empty when the message is
    // prose.
    QString messageCode() const;
    // What follows the code and " : " in the message; empty without.
    QString messageDetail() const;
    // The code a log may show: the message's code, else the status when it is a code; empty
    // without either. Never the prose, which might quote what the request sent.
    QString shortCode() const;

    bool operator==(const CloudServiceError &) const = default;
    // "CloudServiceError(code: 400, message: …, status: …)"
    QString toString() const;
};
