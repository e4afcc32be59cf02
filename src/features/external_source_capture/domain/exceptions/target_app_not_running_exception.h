#pragma once

#include "features/external_source_capture/domain/exceptions/capture_ocr_exception.h"

// The chosen program shows no window now; the user has to start it first.
class TargetAppNotRunningException final : public CaptureOcrException
{
public:
    explicit TargetAppNotRunningException(const QString &displayName);
};
