/*
 * Fixed user message for a capture attempted before a target program or area is stored.
 */
#include "features/external_source_capture/domain/exceptions/capture_target_not_configured_exception.h"

CaptureTargetNotConfiguredException::CaptureTargetNotConfiguredException()
    : CaptureOcrException(QStringLiteral("Application cible ou zone de capture non configurée."))
{}
