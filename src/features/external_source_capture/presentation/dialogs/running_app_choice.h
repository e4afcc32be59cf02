#pragma once

#include "features/external_source_capture/domain/entities/running_app_entity.h"
#include "features/external_source_capture/domain/entities/target_app_entity.h"

#include <QString>

// A running program as the configuration dialog offers it and stores it once chosen.
class RunningAppChoice
{
public:
    static inline const QString unknownLabel = QStringLiteral("Inconnue");

    // Its title, else its executable's path, else "Inconnue": a program without a title must still
    // be told apart from the others.
    static QString label(const RunningAppEntity &app);
    // The stored target: the title, and the path, or the title when the plug-in gave no path.
    static TargetAppEntity target(const RunningAppEntity &app);
};
