#pragma once

#include "features/external_source_capture/domain/exceptions/capture_ocr_exception.h"

// The capture button was pressed before a target program and an area were chosen.
class CaptureTargetNotConfiguredException final : public CaptureOcrException
{
public:
    CaptureTargetNotConfiguredException();
};
