#pragma once

#include "features/log/domain/cloud_log_entry.h"

#include <QCoroTask>

// The cloud side of the log. It adds nothing when no user is signed in; a failure to add
// is thrown and written to the file by the caller, never sent again.
class ICloudLogSink
{
public:
    virtual ~ICloudLogSink() = default;
    virtual QCoro::Task<> add(CloudLogEntry entry) = 0;
};
