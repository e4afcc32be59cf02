#pragma once

#include "features/external_source_capture/domain/exceptions/capture_ocr_exception.h"

// Nothing legible in the area: the window likely shows no patient right now.
class OcrReturnedEmptyTextException final : public CaptureOcrException
{
public:
    OcrReturnedEmptyTextException();
};
