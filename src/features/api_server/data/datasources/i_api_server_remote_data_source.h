#pragma once

#include "features/api_server/domain/repositories/api_server_operations.h"

// A source of practice data: the practice server over HTTP, the demo sample, or the router that
// picks one of them at each call.
class IApiServerRemoteDataSource : public ApiServerOperations
{};
