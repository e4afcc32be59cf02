#pragma once

#include "features/api_server/domain/repositories/api_server_operations.h"

// What the use cases call for practice data.
class IApiServerRepository : public ApiServerOperations
{};
