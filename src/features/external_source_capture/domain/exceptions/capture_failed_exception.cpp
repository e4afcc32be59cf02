/*
 * Supplies the fixed French user message for a capture that gave no picture.
 */
#include "features/external_source_capture/domain/exceptions/capture_failed_exception.h"

CaptureFailedException::CaptureFailedException()
    : CaptureOcrException(QStringLiteral("Échec de la capture d'écran."))
{}
