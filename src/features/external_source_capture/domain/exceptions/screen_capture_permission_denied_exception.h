#pragma once

#include "features/external_source_capture/domain/exceptions/capture_ocr_exception.h"

// The system refuses this client the pictures of other programs' windows.
class ScreenCapturePermissionDeniedException final : public CaptureOcrException
{
public:
    ScreenCapturePermissionDeniedException();
};
