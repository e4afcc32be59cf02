#pragma once

#include "features/external_source_capture/domain/exceptions/capture_ocr_exception.h"

// The target's window gave no picture that could be cut.
class CaptureFailedException final : public CaptureOcrException
{
public:
    CaptureFailedException();
};
