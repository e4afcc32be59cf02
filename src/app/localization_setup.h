#pragma once

class QCoreApplication;

// French of France everywhere: dates, numbers, the standard widgets' own texts and the
// wording of relative times.
class LocalizationSetup
{
public:
    static void apply(QCoreApplication &application);
};
