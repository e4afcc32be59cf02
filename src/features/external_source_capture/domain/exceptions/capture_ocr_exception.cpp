/*
 * Passes the user message to AppException unchanged and prefixes it with the class name when
 * printed.
 */
#include "features/external_source_capture/domain/exceptions/capture_ocr_exception.h"

CaptureOcrException::CaptureOcrException(QString message)
    : AppException(std::move(message))
{}

QString CaptureOcrException::toString() const
{
    return QStringLiteral("CaptureOcrException: ") + message();
}
