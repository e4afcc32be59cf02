#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace capture_bridge {

// Writes a captured window into the user's temporary folder as "txb<random>.bmp". The file is
// created exclusively, so an existing file is never overwritten and no placeholder is left behind;
// a write that fails removes what was written, so a caller never finds half a picture.
class TemporaryBmpFile
{
public:
    // Gives one candidate file name per call.
    using NameSource = std::function<std::string()>;

    TemporaryBmpFile(std::filesystem::path folder, NameSource names);

    // Names "txb" + 8 random hexadecimal digits + ".bmp".
    static NameSource randomNames();

    // The full path of the written file, or nothing when no file could be written.
    std::optional<std::string> write(const std::vector<std::uint8_t> &bytes) const;

private:
    std::filesystem::path m_folder;
    NameSource m_names;
};

} // namespace capture_bridge
