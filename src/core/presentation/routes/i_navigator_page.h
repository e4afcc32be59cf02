#pragma once

// A page with steps of its own to run when it leaves the navigator (popped, or replaced with every
// other page). The navigator runs them at that moment, top page first, before whatever caused the
// navigation goes on (a session reset, for one), and not when the page is finally deleted after
// its fade.
class INavigatorPage
{
public:
    virtual ~INavigatorPage() = default;

    virtual void leave() = 0;
};
