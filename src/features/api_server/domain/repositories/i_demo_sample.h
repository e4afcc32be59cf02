#pragma once

#include <QCoroTask>

// The in-memory sample that the demo mode works on.
class IDemoSample
{
public:
    virtual ~IDemoSample() = default;

    // Builds the sample anew: the demo starts from the same patients and pictures every time.
    virtual QCoro::Task<> resetToSeed() = 0;
};
