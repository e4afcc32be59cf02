#pragma once

// An invisible worker that lives from the first frame to the end of the process and decides
// on each round whether it has anything to do.
class IBackgroundManager
{
public:
    virtual ~IBackgroundManager() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
};
