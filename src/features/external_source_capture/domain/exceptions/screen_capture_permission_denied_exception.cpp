/*
 * Fixed user message for when the system refuses screen capture to this client.
 */
#include "features/external_source_capture/domain/exceptions/screen_capture_permission_denied_exception.h"

ScreenCapturePermissionDeniedException::ScreenCapturePermissionDeniedException()
    : CaptureOcrException(QStringLiteral("Permission de capture d'écran manquante."))
{}
