#pragma once

#include "features/external_source_capture/domain/exceptions/capture_ocr_exception.h"

// The window is minimised or hidden behind others: what it gives is too small to read.
class CaptureImageTooSmallException final : public CaptureOcrException
{
public:
    explicit CaptureImageTooSmallException(const QString &displayName);
};
