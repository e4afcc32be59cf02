/*
 * Turns a running program into its list label and its stored target, each falling back from title
 * to path when one is empty.
 */
#include "features/external_source_capture/presentation/dialogs/running_app_choice.h"

QString RunningAppChoice::label(const RunningAppEntity &app)
{
    if (!app.displayName().isEmpty())
        return app.displayName();
    if (!app.id().isEmpty())
        return app.id();
    return unknownLabel;
}

TargetAppEntity RunningAppChoice::target(const RunningAppEntity &app)
{
    return TargetAppEntity(app.displayName(), app.id().isEmpty() ? app.displayName() : app.id());
}
