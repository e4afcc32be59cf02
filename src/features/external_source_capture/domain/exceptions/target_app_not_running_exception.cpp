/*
 * Builds the user message that names, by display name, the program that is not running.
 */
#include "features/external_source_capture/domain/exceptions/target_app_not_running_exception.h"

TargetAppNotRunningException::TargetAppNotRunningException(const QString &displayName)
    : CaptureOcrException(QStringLiteral("L'application \"%1\" n'est pas lancée.").arg(displayName))
{}
