#pragma once

#include <QString>

// The signed-in user id of this run, in memory only; empty when nobody is signed in.
class CurrentUserService
{
public:
    const QString &currentUserId() const { return m_currentUserId; }
    void setCurrentUserId(const QString &id) { m_currentUserId = id; }

private:
    QString m_currentUserId;
};
