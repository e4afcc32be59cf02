#pragma once

#include <QString>

// A signed-in account of the cloud authentication service.
struct CloudUser
{
    QString uid;
    // Empty when the account has none (an account known only by a custom token).
    QString email;

    bool operator==(const CloudUser &) const = default;
    // "CloudUser(uid: …, email: …)"
    QString toString() const;
};
