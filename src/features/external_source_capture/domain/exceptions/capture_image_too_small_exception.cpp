/*
 * Builds the user message asking the user to bring the program forward, with its display name
 * inserted at the placeholder.
 */
#include "features/external_source_capture/domain/exceptions/capture_image_too_small_exception.h"

CaptureImageTooSmallException::CaptureImageTooSmallException(const QString &displayName)
    : CaptureOcrException(
          QStringLiteral("L'image capturée est trop petite. Mettez « %1 » au premier plan et réessayez.")
              .arg(displayName))
{}
