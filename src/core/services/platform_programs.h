#pragma once

#include <QString>

// Full paths of the platform's helper programs. On Windows they are taken from the system
// folder, never by bare name, so that a program of the same name planted in the working folder
// cannot run in their place.
struct PlatformPrograms
{
    QString fileManager;
    QString textEditor;
    QString ping;

    static PlatformPrograms forThisPlatform();

    bool operator==(const PlatformPrograms &) const = default;
    QString toString() const;
};
