#include "plugins/capture_bridge/running_program_lister.h"

#include "plugins/capture_bridge/kept_windows.h"
#include "plugins/capture_bridge/path_text.h"

#include <map>

namespace capture_bridge {

RunningProgramLister::RunningProgramLister(const WindowBackend &backend)
    : m_backend(backend)
{}

std::vector<RunningProgram> RunningProgramLister::list() const
{
    // Keyed by UTF-16 code units rather than UTF-8 bytes: the two orders differ once a path holds
    // characters beyond U+FFFF next to ones from U+E000, and the list keeps one order everywhere.
    struct Entry
    {
        std::string path;
        std::string title;
    };
    std::map<std::u16string, Entry> byPath;
    for (const KeptWindow &kept : KeptWindows(m_backend).enumerate()) {
        // Overwriting on purpose: the title kept is that of the program's lowest window.
        byPath[path_text::utf16CodeUnits(kept.imagePath)] = {kept.imagePath,
                                                             m_backend.title(kept.window.handle)};
    }
    std::vector<RunningProgram> programs;
    programs.reserve(byPath.size());
    for (const auto &[key, entry] : byPath)
        programs.push_back({entry.path, entry.title.empty() ? path_text::fileName(entry.path) : entry.title});
    return programs;
}

} // namespace capture_bridge
