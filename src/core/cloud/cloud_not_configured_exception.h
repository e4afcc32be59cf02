#pragma once

#include "core/utils/app_exception.h"

// A cloud operation was asked for while the deployment names no cloud project (or not the part
// of it the operation needs).
class CloudNotConfiguredException final : public AppException
{
public:
    // missing: what the deployment lacks and the variables that set it.
    explicit CloudNotConfiguredException(const QString &missing);

    static CloudNotConfiguredException noProject();
    static CloudNotConfiguredException noStorageBucket();
    static CloudNotConfiguredException noFunctionsBaseUrl();

    // "CloudNotConfiguredException: <message>"
    QString toString() const override;
};
