#include "plugins/capture_bridge/temporary_bmp_file.h"

#include <cstdio>
#include <memory>
#include <random>

namespace capture_bridge {

namespace {

// Enough tries to get past any name taken by chance, few enough to give up soon on a folder where
// nothing can be created.
constexpr int attempts = 16;

struct FileCloser
{
    void operator()(std::FILE *file) const { std::fclose(file); }
};

// Writes everything and closes the file, telling whether every step succeeded.
bool writeAndClose(std::unique_ptr<std::FILE, FileCloser> file, const std::vector<std::uint8_t> &bytes)
{
    const bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    const bool closed = std::fclose(file.release()) == 0; // flushes: a late failure shows here
    return written && closed;
}

} // namespace

TemporaryBmpFile::TemporaryBmpFile(std::filesystem::path folder, NameSource names)
    : m_folder(std::move(folder))
    , m_names(std::move(names))
{}

TemporaryBmpFile::NameSource TemporaryBmpFile::randomNames()
{
    return [engine = std::mt19937_64(std::random_device()())]() mutable {
        char digits[9];
        std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(engine() & 0xFFFFFFFFu));
        return "txb" + std::string(digits) + ".bmp";
    };
}

std::optional<std::string> TemporaryBmpFile::write(const std::vector<std::uint8_t> &bytes) const
{
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const std::filesystem::path path = m_folder / m_names();
        // "x": created exclusively, failing on any existing file (O_EXCL / CREATE_NEW).
        std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.string().c_str(), "wbx"));
        if (!file) {
            std::error_code ignored;
            if (std::filesystem::exists(path, ignored))
                continue; // the name is taken: try another one
            return std::nullopt;
        }
        if (!writeAndClose(std::move(file), bytes)) {
            std::remove(path.string().c_str());
            return std::nullopt;
        }
        return path.string();
    }
    return std::nullopt;
}

} // namespace capture_bridge
