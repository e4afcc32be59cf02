#include "plugins/capture_bridge/temporary_bmp_file.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>

#ifdef _WIN32
#include "plugins/capture_bridge/win32/windows_api.h"
#endif

namespace capture_bridge {

namespace {

// Enough tries to get past any name taken by chance, few enough to give up soon on a folder where
// nothing can be created.
constexpr int attempts = 16;

enum class Creation
{
    written,
    nameTaken,
    failed
};

#ifdef _WIN32

// Through the wide-character path: a narrow one would pass through the ANSI code page and lose
// every letter of the user's folder name that it lacks.
Creation createAndWrite(const std::filesystem::path &path, const std::vector<std::uint8_t> &bytes)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? Creation::nameTaken
                                                                           : Creation::failed;
    }
    bool written = true;
    for (std::size_t offset = 0; written && offset < bytes.size();) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - offset, 1u << 30));
        DWORD done = 0;
        written = WriteFile(file, bytes.data() + offset, chunk, &done, nullptr) && done == chunk;
        offset += done;
    }
    const bool closed = CloseHandle(file) != FALSE;
    if (written && closed)
        return Creation::written;
    DeleteFileW(path.c_str());
    return Creation::failed;
}

#else

struct FileCloser
{
    void operator()(std::FILE *file) const { std::fclose(file); }
};

Creation createAndWrite(const std::filesystem::path &path, const std::vector<std::uint8_t> &bytes)
{
    // "x": created exclusively, failing on any existing file (O_EXCL).
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wbx"));
    if (!file) {
        std::error_code ignored;
        return std::filesystem::exists(path, ignored) ? Creation::nameTaken : Creation::failed;
    }
    const bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    const bool closed = std::fclose(file.release()) == 0; // flushes: a late failure shows here
    if (written && closed)
        return Creation::written;
    std::remove(path.c_str());
    return Creation::failed;
}

#endif

// The path as the channel carries it. u8string gives std::string before C++20 and std::u8string
// from it on; both copy the same way.
std::string utf8Path(const std::filesystem::path &path)
{
    const auto text = path.u8string();
    return std::string(text.begin(), text.end());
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
        switch (createAndWrite(path, bytes)) {
        case Creation::written:
            return utf8Path(path);
        case Creation::nameTaken:
            continue; // try another name
        case Creation::failed:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace capture_bridge
