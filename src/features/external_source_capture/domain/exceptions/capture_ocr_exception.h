#pragma once

#include "core/utils/app_exception.h"

// The capture lookup's own failures. `message()` is French and meant for the user as it stands;
// each kind has its own class so that callers and tests can tell them apart.
class CaptureOcrException : public AppException
{
public:
    explicit CaptureOcrException(QString message);

    // "CaptureOcrException: <message>"
    QString toString() const override;
};
