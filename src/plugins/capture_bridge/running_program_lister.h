#pragma once

#include "plugins/capture_bridge/running_program.h"
#include "plugins/capture_bridge/window_backend.h"

#include <vector>

namespace capture_bridge {

// "listRunningApps": one entry per executable path, ordered by the path's UTF-16 code units
// (upper case before lower case), named after the title of that program's lowest kept window.
class RunningProgramLister
{
public:
    explicit RunningProgramLister(const WindowBackend &backend);

    std::vector<RunningProgram> list() const;

private:
    const WindowBackend &m_backend;
};

} // namespace capture_bridge
