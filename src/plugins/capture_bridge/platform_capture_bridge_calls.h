#pragma once

#include "plugins/capture_bridge/capture_bridge_calls.h"

namespace capture_bridge {

// The calls over this platform's windowing system, writing into the user's temporary folder.
CaptureBridgeCalls platformCaptureBridgeCalls();

} // namespace capture_bridge
