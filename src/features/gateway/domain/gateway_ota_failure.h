#pragma once

#include "core/utils/app_exception.h"

// A check or an installation of the gateway's software that ended in error, carrying the
// sentence the user reads: its text form is that sentence alone.
class GatewayOtaFailure final : public AppException
{
public:
    using AppException::AppException;

    QString toString() const override;
};
