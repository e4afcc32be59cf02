/*
 * Fixed user message for a recognition that found no text in the area.
 */
#include "features/external_source_capture/domain/exceptions/ocr_returned_empty_text_exception.h"

OcrReturnedEmptyTextException::OcrReturnedEmptyTextException()
    : CaptureOcrException(QStringLiteral("Aucun texte détecté par l'OCR."))
{}
