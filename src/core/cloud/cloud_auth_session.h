#pragma once

#include "core/cloud/cloud_user.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>

// What the authentication service gave at the last sign-in or refresh. It is kept in memory and
// in the secure credential store only; its text form masks both tokens.
struct CloudAuthSession
{
    QString uid;
    QString email;
    QString idToken;
    QString refreshToken;
    QDateTime expiresAt; // UTC

    CloudUser user() const { return CloudUser{uid, email}; }
    // True when the ID token has expired at `now` or will within `margin`.
    bool expiresWithin(const QDateTime &now, std::chrono::seconds margin) const;

    // The stored form: compact JSON with "uid", "email", "idToken", "refreshToken" and
    // "expiresAt" (milliseconds since the epoch).
    QString toStoredText() const;
    // None when the text is not a stored session or has no refresh token.
    static std::optional<CloudAuthSession> fromStoredText(const QString &text);

    bool operator==(const CloudAuthSession &) const = default;
    // "CloudAuthSession(uid: …, email: …, idToken: ********, refreshToken: ********, expiresAt: …)"
    QString toString() const;
};
