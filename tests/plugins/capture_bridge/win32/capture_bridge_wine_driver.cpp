// Drives capture_bridge.dll as the host does, through its C registration entry point, on real
// Win32 windows: one of this program's own (captured from the screen) and two of another program
// (captured by asking them to print themselves). Prints one JSON object with what the channel
// answered and what the written files hold, for a Linux test that runs this under Wine.

#include "single_channel_host.h"
#include "solid_colour_window.h"

#include "plugins/capture_bridge/win32/wide_text.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using capture_bridge::wide_text::toUtf8;
using capture_bridge::wide_text::toWide;
using veltaro::plugin_api::EncodableList;
using veltaro::plugin_api::EncodableMap;
using veltaro::plugin_api::EncodableValue;
using veltaro::plugin_api::MethodCall;
using veltaro::plugin_api::ReplyEnvelope;

namespace {

// The host hands out a channel only for this exact name.
const char *const channelName = "veltaro/external_source_capture";
const wchar_t *const lowerTitle = L"Fenêtre basse";
const wchar_t *const upperTitle = L"Fenêtre haute";

std::string json(const EncodableValue &value);

std::string jsonString(const std::string &text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + '"';
}

std::string json(const EncodableValue &value)
{
    if (const auto *text = std::get_if<std::string>(&value.variant()))
        return jsonString(*text);
    if (const auto *list = std::get_if<EncodableList>(&value.variant())) {
        std::string out = "[";
        for (const EncodableValue &item : *list)
            out += (out.size() > 1 ? "," : "") + json(item);
        return out + ']';
    }
    if (const auto *map = std::get_if<EncodableMap>(&value.variant())) {
        std::string out = "{";
        for (const auto &[key, item] : *map)
            out += (out.size() > 1 ? "," : "") + jsonString(key) + ':' + json(item);
        return out + '}';
    }
    return value.toText(); // null, booleans and numbers read the same in JSON
}

std::wstring folderOf(const std::wstring &path)
{
    // Keeps the trailing separator. With no separator, find_last_of gives npos, and npos + 1 wraps
    // to zero, so the result is empty.
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

std::wstring modulePath()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

// The path as the plug-in reads it for a window of that process.
std::string imagePath(HANDLE process)
{
    wchar_t path[MAX_PATH] = {};
    DWORD length = MAX_PATH;
    return QueryFullProcessImageNameW(process, 0, path, &length) ? toUtf8(std::wstring(path, length)) : "";
}

// Builds the value from the highest byte down. For bytes 4e 00 00 00 at the offset with size 4,
// the result is 78.
std::uint32_t littleEndian(const std::vector<std::uint8_t> &bytes, std::size_t offset, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | bytes[offset + i];
    return value;
}

// The file's header fields and the colour at the picture's centre; the file is removed after, as
// the client does.
EncodableValue describeBmp(const std::string &utf8Path)
{
    const std::wstring path = toWide(utf8Path);
    std::vector<std::uint8_t> bytes;
    {
        // Scoped so the stream is closed before DeleteFileW runs on the same path.
        std::ifstream file(path.c_str(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    DeleteFileW(path.c_str());
    // Fewer than 54 bytes cannot hold the fields read below, so only the size is reported.
    if (bytes.size() < 54)
        return EncodableMap{{"error", "shorter than a BMP header"}, {"size", std::int64_t(bytes.size())}};
    const auto field = [&](std::size_t offset, int size) {
        return EncodableValue(std::int64_t(littleEndian(bytes, offset, size)));
    };
    EncodableMap facts{
        {"type", field(0, 2)},         {"fileSize", field(2, 4)},   {"reserved", field(6, 4)},
        {"pixelOffset", field(10, 4)}, {"infoSize", field(14, 4)},  {"width", field(18, 4)},
        {"height", field(22, 4)},      {"planes", field(26, 2)},    {"bitsPerPixel", field(28, 2)},
        {"compression", field(30, 4)}, {"imageSize", field(34, 4)}, {"bytes", std::int64_t(bytes.size())}};
    const std::int64_t width = littleEndian(bytes, 18, 4);
    const std::int64_t height = littleEndian(bytes, 22, 4);
    // The offset of the middle pixel, with rows stored bottom-up. For width 300 and height 200,
    // the middle row counted from the top is row 100. It is stored as row 200 - 1 - 100 = 99, so
    // the offset is 54 + (99 * 300 + 150) * 4 = 119454.
    const std::size_t centre =
        54 + static_cast<std::size_t>(((height - 1 - height / 2) * width + width / 2) * 4);
    // A file shorter than its header implies gets no centre entry, so nothing is read past the
    // end.
    if (centre + 3 <= bytes.size()) {
        char colour[8];
        // Pixels are stored blue, green, red, so the bytes are printed in reverse to give #rrggbb.
        std::snprintf(colour, sizeof colour, "#%02x%02x%02x", bytes[centre + 2], bytes[centre + 1],
                      bytes[centre]);
        facts["centre"] = std::string(colour);
    }
    return facts;
}

// Turns a reply into a JSON-ready value: the value itself on success, a map holding the error
// code, or a marker string.
EncodableValue replyValue(const ReplyEnvelope &reply)
{
    switch (reply.kind) {
    case ReplyEnvelope::Kind::Success:
        return reply.value;
    case ReplyEnvelope::Kind::Error:
        return EncodableMap{{"error", reply.errorCode}};
    case ReplyEnvelope::Kind::NotImplemented:
        break;
    }
    return "not implemented";
}

EncodableValue capture(const SingleChannelHost &host, const std::string &id)
{
    const ReplyEnvelope reply = host.call({"captureWindowBmpToFile", id});
    // A success whose value is not a string is recorded as the raw reply, not as a path.
    const auto *path = std::get_if<std::string>(&reply.value.variant());
    if (reply.kind != ReplyEnvelope::Kind::Success || !path)
        return EncodableMap{{"reply", replyValue(reply)}};
    // describeBmp deletes the file after reading it, so each capture leaves nothing behind.
    return EncodableMap{{"path", *path}, {"bmp", describeBmp(*path)}};
}

// The other program, started with two windows and closed when this object goes.
class WindowProgram
{
public:
    // The other program receives title and colour pairs on its command line. CreateProcessW may
    // write into the command-line buffer, which is why it is a modifiable string.
    explicit WindowProgram(const std::wstring &program)
    {
        std::wstring commandLine =
            L"\"" + program + L"\" \"" + lowerTitle + L"\" 0000FF \"" + upperTitle + L"\" 00FF00";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &m_process))
            return;
        // Then pumps this program's messages for up to 300 rounds of pumpMessages(100), stopping
        // once both titled windows can be found.
        WaitForInputIdle(m_process.hProcess, 30000);
        for (int i = 0; i < 300 && !(window(lowerTitle) && window(upperTitle)); ++i)
            SolidColourWindow::pumpMessages(100);
    }
    ~WindowProgram()
    {
        if (!m_process.hProcess)
            return;
        // Asks the program to end by closing its upper window. If the process has not ended within
        // 10000 ms, it is terminated.
        if (const HWND upper = window(upperTitle))
            PostMessageW(upper, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(m_process.hProcess, 10000) != WAIT_OBJECT_0)
            TerminateProcess(m_process.hProcess, 1);
        CloseHandle(m_process.hThread);
        CloseHandle(m_process.hProcess);
    }
    WindowProgram(const WindowProgram &) = delete;
    WindowProgram &operator=(const WindowProgram &) = delete;

    HANDLE process() const { return m_process.hProcess; }
    // Searches the whole desktop by class and title, so it also finds windows that belong to the
    // other process.
    static HWND window(const wchar_t *title) { return FindWindowW(L"VeltaroSolidColourWindow", title); }

private:
    PROCESS_INFORMATION m_process{};
};

} // namespace

int main()
{
    const std::wstring folder = folderOf(modulePath());
    // The driver's own path as the plug-in reads it. It is used below as the id for capturing the
    // driver's own window.
    EncodableMap result{{"driverPath", imagePath(GetCurrentProcess())}};

    // A 300 by 200 red window belonging to this process.
    const SolidColourWindow own(L"Hôte rouge", RGB(255, 0, 0), RECT{60, 60, 360, 260});
    const WindowProgram program(folder + L"solid_colour_window_program.exe");
    if (!program.process()) {
        std::printf("{\"error\":\"the window program did not start\"}\n");
        return 1;
    }
    result["programPath"] = imagePath(program.process());
    result["programWindows"] = WindowProgram::window(lowerTitle) && WindowProgram::window(upperTitle);
    // Painted and on the screen before anything reads it from there.
    SolidColourWindow::pumpMessages(1000);

    const HMODULE plugin = LoadLibraryW((folder + L"capture_bridge.dll").c_str());
    // The cast goes through void * to turn the FARPROC into the plug-in's registration function
    // type.
    const auto registerPlugin =
        plugin ? reinterpret_cast<VeltaroPluginRegisterFunction>(reinterpret_cast<void *>(
                     GetProcAddress(plugin, "CaptureBridgeCApiRegisterWithRegistrar")))
               : nullptr;
    if (!registerPlugin) {
        std::printf("{\"error\":\"capture_bridge.dll or its entry point is missing\"}\n");
        return 1;
    }
    {
        // Scoped so the host, and every object the plug-in handed it, is destroyed before
        // FreeLibrary unloads the code those objects belong to.
        SingleChannelHost host(channelName);
        registerPlugin(host.registrar());
        result["registered"] = host.hasHandler();
        result["list"] = replyValue(host.call({"listRunningApps", EncodableValue()}));
        result["ownCapture"] = capture(host, std::get<std::string>(result["driverPath"].variant()));
        // Upper-casing the id checks that program matching ignores case here too.
        std::wstring shouted = toWide(std::get<std::string>(result["programPath"].variant()));
        CharUpperW(shouted.data());
        result["programCapture"] = capture(host, toUtf8(shouted));
        // An empty string, a map and a number as the argument; each reply is recorded as it comes
        // back.
        result["emptyArgument"] = replyValue(host.call({"captureWindowBmpToFile", ""}));
        result["mapArgument"] = replyValue(host.call({"captureWindowBmpToFile", EncodableMap{{"id", "x"}}}));
        result["numberArgument"] = replyValue(host.call({"captureWindowBmpToFile", 42}));
        // A method name one letter short of a real one, recorded to show how an unknown method is
        // answered.
        result["unknownMethod"] = replyValue(host.call({"listRunningApp", EncodableValue()}));
    }
    FreeLibrary(plugin);

    const std::string text = json(result) + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}
