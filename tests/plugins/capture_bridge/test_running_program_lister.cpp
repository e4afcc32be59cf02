/*
 * Table-driven test of RunningProgramLister against FakeWindowBackend. Each row gives windows
 * (topmost first), process paths and the expected programs, and list() compares the lister's
 * result with them, printing both on a mismatch. The rows fix the rules: one entry per executable
 * path, titled by the lowest kept window, with an empty title replaced by the text after the last
 * '/' or '\'. Hidden, owned and tool windows and unknown paths are dropped, and entries are
 * ordered by path in UTF-16 code units.
 */
#include "fake_window_backend.h"

#include "plugins/capture_bridge/running_program_lister.h"

#include <QTest>

using capture_bridge::RunningProgram;
using capture_bridge::TopLevelWindow;
using Programs = std::vector<RunningProgram>;
using Windows = std::vector<FakeWindow>;
using Paths = std::map<capture_bridge::ProcessId, std::string>;
// Needed so QTest can carry these types in data columns and QFETCH them.
Q_DECLARE_METATYPE(Programs)
Q_DECLARE_METATYPE(Windows)
Q_DECLARE_METATYPE(Paths)

namespace {

// The window every row starts from, with a 10 by 10 rectangle at the origin; rows that need a
// left-out window change its flags through with().
FakeWindow shown(capture_bridge::WindowHandle handle, capture_bridge::ProcessId pid, std::string title)
{
    return {{handle, true, false, false, pid}, std::move(title), {0, 0, 10, 10}};
}

FakeWindow with(FakeWindow w, bool visible, bool owned, bool toolWindow)
{
    w.window.visible = visible;
    w.window.owned = owned;
    w.window.toolWindow = toolWindow;
    return w;
}

// Prints one program per line through its toString(), for the failure message.
QString text(const Programs &programs)
{
    QString out;
    for (const RunningProgram &p : programs)
        out += QString::fromStdString(p.toString()) + u'\n';
    return out;
}

} // namespace

class TestRunningProgramLister : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void list_data()
    {
        QTest::addColumn<Windows>("windows");
        QTest::addColumn<Paths>("paths");
        QTest::addColumn<Programs>("expected");

        QTest::newRow("nothing shown") << Windows{} << Paths{} << Programs{};
        // Windows come topmost first, so "Lower" is the later one in the vector and its title is
        // the one kept.
        QTest::newRow("two windows of one program: the lower one's title")
            << Windows{shown(1, 10, "Top"), shown(2, 10, "Lower")} << Paths{{10, "/usr/bin/editor"}}
            << Programs{{"/usr/bin/editor", "Lower"}};
        QTest::newRow("an empty lower title wins and falls back to the file name")
            << Windows{shown(1, 10, "Top"), shown(2, 10, "")} << Paths{{10, "/usr/bin/editor"}}
            << Programs{{"/usr/bin/editor", "editor"}};
        QTest::newRow("file name after a backslash")
            << Windows{shown(1, 10, "")} << Paths{{10, "C:\\Program Files\\Dent\\dent.exe"}}
            << Programs{{"C:\\Program Files\\Dent\\dent.exe", "dent.exe"}};
        QTest::newRow("a path with no separator is its own name")
            << Windows{shown(1, 10, "")} << Paths{{10, "editor"}} << Programs{{"editor", "editor"}};
        // Different processes with the same path give one entry, titled by the lower window.
        QTest::newRow("two instances merge")
            << Windows{shown(1, 10, "First"), shown(2, 11, "Second")}
            << Paths{{10, "/opt/app/run"}, {11, "/opt/app/run"}} << Programs{{"/opt/app/run", "Second"}};
        // Upper-case letters come before lower-case ones because "B" and "Z" have smaller code
        // units than "a".
        QTest::newRow("ordered by path, upper case first, not by title")
            << Windows{shown(1, 1, "a"), shown(2, 2, "b"), shown(3, 3, "c"), shown(4, 4, "d")}
            << Paths{{1, "/opt/b"}, {2, "/opt/a"}, {3, "/opt/Z"}, {4, "/opt/B"}}
            << Programs{{"/opt/B", "d"}, {"/opt/Z", "c"}, {"/opt/a", "b"}, {"/opt/b", "a"}};
        // U+10000 sorts before U+E000 as UTF-16 code units although its UTF-8 bytes sort after.
        QTest::newRow("UTF-16 code unit order")
            << Windows{shown(1, 1, "private"), shown(2, 2, "linear b")}
            << Paths{{1, "/opt/\xEE\x80\x80"}, {2, "/opt/\xF0\x90\x80\x80"}}
            << Programs{{"/opt/\xF0\x90\x80\x80", "linear b"}, {"/opt/\xEE\x80\x80", "private"}};
        QTest::newRow("hidden, owned and tool windows are left out")
            << Windows{with(shown(1, 1, "hidden"), false, false, false),
                       with(shown(2, 2, "dialog"), true, true, false),
                       with(shown(3, 3, "palette"), true, false, true), shown(4, 4, "Kept")}
            << Paths{{1, "/bin/one"}, {2, "/bin/two"}, {3, "/bin/three"}, {4, "/bin/four"}}
            << Programs{{"/bin/four", "Kept"}};
        QTest::newRow("a program whose path is unknown is left out")
            << Windows{shown(1, 1, "Unknown"), shown(2, 2, "Known")} << Paths{{2, "/bin/known"}}
            << Programs{{"/bin/known", "Known"}};
        // The owned "Dialog" is the lower window of the same process, but it is dropped before
        // titles are chosen, so "Main" stays.
        QTest::newRow("a left-out window does not lend its title")
            << Windows{shown(1, 1, "Main"), with(shown(2, 1, "Dialog"), true, true, false)}
            << Paths{{1, "/bin/app"}} << Programs{{"/bin/app", "Main"}};
    }

    void list()
    {
        QFETCH(Windows, windows);
        QFETCH(Paths, paths);
        QFETCH(Programs, expected);
        // The lister reads through a const reference to the backend, so the const fake is enough.
        const FakeWindowBackend backend(windows, paths);
        const Programs listed = capture_bridge::RunningProgramLister(backend).list();
        QVERIFY2(listed == expected, qPrintable(QStringLiteral("listed:\n") + text(listed) +
                                                QStringLiteral("expected:\n") + text(expected)));
    }
};

QTEST_GUILESS_MAIN(TestRunningProgramLister)
#include "test_running_program_lister.moc"
