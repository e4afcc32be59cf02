#pragma once

#include <QCoroTask>

#include <functional>

// Ends the session's screens: the session's channels closed, every page replaced by a new login
// page and every session-bound state holder of the registry's SessionStateRegistry reset.
class SessionCacheResetController
{
public:
    static void resetAndGoToLogin();

    // The order of a sign-out: the pages leave first, while the session still holds (their
    // leaving steps tell the server and hand back the current patient), then `signOut` runs, then
    // the session's state is reset. A failure of `signOut` is thrown once the reset is done.
    static QCoro::Task<> endSession(std::function<QCoro::Task<>()> signOut);

private:
    static void goToLogin();
    static void resetSessionState();
};
