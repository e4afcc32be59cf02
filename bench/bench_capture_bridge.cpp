// Listing 20 windows and capturing a 1920 x 1080 window under a private Xvfb, against ImageMagick's
// `import -window` (and `xwd -id` where installed) writing the same window to a file.
#include "../tests/plugins/capture_bridge/private_xvfb.h"
#include "bench_process.h"

#include "plugins/capture_bridge/capture_bridge_calls.h"
#include "plugins/capture_bridge/kept_windows.h"
#include "plugins/capture_bridge/x11/x11_window_backend.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using capture_bridge::CaptureBridgeCalls;
using capture_bridge::TemporaryBmpFile;
using capture_bridge::X11WindowBackend;

namespace {

// Runs an external tool against the private display only, with 60 s to finish. It reports success
// only for a finished run that exited with 0.
bool runTool(const PrivateXvfb &xvfb, const QString &program, const QStringList &arguments)
{
    QProcess tool;
    tool.setProcessEnvironment(xvfb.clientEnvironment());
    tool.start(program, arguments);
    return tool.waitForFinished(60000) && tool.exitCode() == 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    // A 2560 × 1440 screen holds the 1920 × 1080 window at the origin and the column of small
    // windows at x 2000. An empty display name means Xvfb did not start.
    PrivateXvfb xvfb(QStringLiteral("2560x1440x24"));
    if (xvfb.display().isEmpty()) {
        std::fprintf(stderr, "Xvfb is missing or did not start\n");
        return 1;
    }
    const QString program = QStringLiteral(CAPTURE_TEST_WINDOW_PROGRAM);
    QStringList small;
    // Nineteen small windows, which with the big one make 20. Their y steps by 70 (0 to 1260), and
    // the colour is 0x102030 × (i + 1) kept to 24 bits in six hex digits: i = 18 gives 0x1326390 &
    // 0xFFFFFF = 326390.
    for (int i = 0; i < 19; ++i)
        small << QStringLiteral("2000,%1,100,60,%2,normal,Window %3")
                     .arg(i * 70)
                     .arg(0x102030 * (i + 1) & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                     .arg(i);
    QTemporaryDir folder;
    const QString big = folder.filePath(QStringLiteral("big-window"));
    // The big window runs from a copy of the program under another path, so it counts as a second
    // program. Its canonical path, bigId, is what identifies its window.
    QFile::copy(program, big);
    const std::unique_ptr<QProcess> smallWindows = xvfb.startWindowProgram(program, small);
    const std::unique_ptr<QProcess> bigWindow =
        xvfb.startWindowProgram(big, {QStringLiteral("0,0,1920,1080,336699,normal,Big")});
    if (!smallWindows || !bigWindow) {
        std::fprintf(stderr, "the window program did not start\n");
        return 1;
    }
    const std::string display = xvfb.display().toStdString();
    // Each call opens its own X11 backend through the factory and writes BMPs into the temporary
    // folder under random names.
    const CaptureBridgeCalls calls(
        [display] {
            return std::unique_ptr<capture_bridge::WindowBackend>(X11WindowBackend::open(display.c_str()));
        },
        TemporaryBmpFile(folder.path().toStdString(), TemporaryBmpFile::randomNames()));

    std::size_t listed = 0;
    const double listing = medianMilliseconds(50, [&] { listed = calls.listRunningApps().size(); });
    const std::string bigId = QFileInfo(big).canonicalFilePath().toStdString();
    // Each captured file is removed at once, so 20 full-window BMPs do not accumulate between
    // runs.
    const double capture = medianMilliseconds(20, [&] {
        if (const auto path = calls.captureWindowBmpToFile(bigId))
            QFile::remove(QString::fromStdString(*path));
    });
    std::printf("listRunningApps, 20 windows of %zu programs: %.2f ms (median of 50)\n", listed, listing);
    std::printf("captureWindowBmpToFile, 1920 x 1080: %.2f ms (median of 20)\n", capture);

    // A separate backend finds the big window's X handle by matching its image path, and passes it
    // to the tools as a decimal string. It stays empty if there is no match.
    const std::unique_ptr<X11WindowBackend> backend = X11WindowBackend::open(display.c_str());
    std::string windowId;
    for (const auto &kept : capture_bridge::KeptWindows(*backend).enumerate()) {
        if (kept.imagePath == bigId)
            windowId = std::to_string(kept.window.handle);
    }
    const QString out = folder.filePath(QStringLiteral("tool.bmp"));
    const struct
    {
        const char *name;
        QString program;
        QStringList arguments;
    } tools[] = {
        {"import -window",
         QStringLiteral("import"),
         {QStringLiteral("-window"), QString::fromStdString(windowId), QStringLiteral("bmp:") + out}},
        {"xwd -id",
         QStringLiteral("xwd"),
         {QStringLiteral("-id"), QString::fromStdString(windowId), QStringLiteral("-out"), out}},
    };
    for (const auto &tool : tools) {
        // Tools absent from the PATH are reported and skipped.
        if (QStandardPaths::findExecutable(tool.program).isEmpty()) {
            std::printf("%s: not installed\n", tool.name);
            continue;
        }
        bool ok = true;
        const double time =
            medianMilliseconds(5, [&] { ok = runTool(xvfb, tool.program, tool.arguments) && ok; });
        // The factor is tool time over capture time: for example, 120 ms against 40 ms prints 3.0.
        std::printf("%s, 1920 x 1080: %.2f ms (median of 5)%s; capture_bridge is %.1f times faster\n",
                    tool.name, time, ok ? "" : " (failed)", time / capture);
    }
    // Both window programs are killed, then each gets up to 5 s to exit.
    smallWindows->kill();
    bigWindow->kill();
    smallWindows->waitForFinished(5000);
    bigWindow->waitForFinished(5000);
    return 0;
}
