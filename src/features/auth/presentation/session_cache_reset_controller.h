#pragma once

// Ends the session's screens: every page replaced by a new login page and every session-bound
// state holder of the registry's SessionStateRegistry reset.
class SessionCacheResetController
{
public:
    static void resetAndGoToLogin();
};
