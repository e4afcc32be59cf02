/*
 * Tests WindowCapturer against a fake backend that holds four windows of three programs. The tests
 * check which ids produce a file, the exact BMP bytes written, and how TemporaryBmpFile names and
 * writes its files. Each test builds a fresh desktop, a temporary folder and a TemporaryBmpFile,
 * then calls capture, which returns the written path or nothing. Listing the folder afterwards
 * shows whether any file was left behind. Name collisions are forced with a name source that
 * cycles through fixed names, and a failed write is forced by lowering the process's file size
 * limit.
 */
#include "fake_window_backend.h"

#include "plugins/capture_bridge/window_capturer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using capture_bridge::TemporaryBmpFile;
using capture_bridge::WindowCapturer;
using OptionalText = std::optional<std::string>;
// Registers std::optional<std::string> so QTest can carry it in a data column. The empty optional
// stands for an id that is not a string at all.
Q_DECLARE_METATYPE(OptionalText)

namespace {

// Both editor windows carry this pid, while the other two programs use 20 and 30, so a capture by
// the editor's path must choose between exactly two windows.
constexpr capture_bridge::ProcessId editorPid = 10;
// The accented letter lets the checks rows test case-insensitive matching beyond plain ASCII.
const std::string editorPath = "/opt/Café/Editor";

// Two windows of the editor (red above green), one of another program with an empty rectangle,
// one of a program whose pixels cannot be read.
FakeWindowBackend desktop()
{
    // The editor's first window has the 3 by 2 rectangle that topmostWindowWrittenAsBmp expects in
    // its header. The third window has zero width, and the fourth has the extra trailing true and
    // program path /opt/refuses. The second list maps each pid to its program path.
    return FakeWindowBackend({{{1, true, false, false, editorPid}, "Top", {5, 6, 3, 2}, 0xFF0000},
                              {{2, true, false, false, editorPid}, "Lower", {0, 0, 4, 4}, 0x00FF00},
                              {{3, true, false, false, 20}, "Empty", {0, 0, 0, 5}, 0x0000FF},
                              {{4, true, false, false, 30}, "Refuses", {0, 0, 2, 2}, 0, true}},
                             {{editorPid, editorPath}, {20, "/opt/empty"}, {30, "/opt/refuses"}});
}

// Gives an empty array when the file cannot be opened, so a missing file compares unequal to any
// expected content.
QByteArray fileBytes(const std::string &path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Names handed out in turn, as a collision-prone random source would.
TemporaryBmpFile::NameSource namesInTurn(QStringList names)
{
    // The counter lives in the mutable lambda and wraps with the modulo. With one name the same
    // name comes back on every draw, which is how allNamesTakenGivesNothing leaves no free name.
    return [names, next = 0]() mutable { return names.at(next++ % names.size()).toStdString(); };
}

} // namespace

class TestWindowCapturer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Only the editor's own path, in any letter case, names a program that has a window with
    // pixels to capture, so it is the only row expected to write a file.
    void checks_data()
    {
        QTest::addColumn<OptionalText>("id");
        QTest::addColumn<bool>("captured");
        QTest::newRow("not a string") << OptionalText() << false;
        QTest::newRow("empty") << OptionalText("") << false;
        QTest::newRow("exact path") << OptionalText(editorPath) << true;
        QTest::newRow("ASCII case differs") << OptionalText("/OPT/Café/eDITOR") << true;
        QTest::newRow("Latin-1 case differs") << OptionalText("/opt/CAFÉ/Editor") << true;
        // The whole path must match, so a leading part of it is not enough.
        QTest::newRow("prefix only") << OptionalText("/opt/Café/Edit") << false;
        QTest::newRow("no such program") << OptionalText("/opt/other") << false;
        // The program exists, but its only window has zero width, so there is nothing to write.
        QTest::newRow("empty rectangle") << OptionalText("/opt/empty") << false;
        QTest::newRow("pixels unreadable") << OptionalText("/opt/refuses") << false;
    }

    void checks()
    {
        QFETCH(OptionalText, id);
        QFETCH(bool, captured);
        // A fresh folder for each row, so the file count below reflects this capture alone.
        const QTemporaryDir folder;
        const FakeWindowBackend backend = desktop();
        const TemporaryBmpFile files(folder.path().toStdString(), TemporaryBmpFile::randomNames());
        const OptionalText path = WindowCapturer(backend, files).capture(id);
        QCOMPARE(path.has_value(), captured);
        // A refused capture must leave no file at all, not even an empty one.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), captured ? 1 : 0);
    }

    // The topmost window of the program is taken, written exactly: the 54-byte header, then the rows
    // bottom-up.
    void topmostWindowWrittenAsBmp()
    {
        const QTemporaryDir folder;
        const FakeWindowBackend backend = desktop();
        const TemporaryBmpFile files(folder.path().toStdString(), TemporaryBmpFile::randomNames());
        const OptionalText path = WindowCapturer(backend, files).capture(editorPath);
        QVERIFY(path);
        const QByteArray header = QByteArray::fromHex("424d"     // "BM"
                                                      "4e000000" // 54 + 3 * 2 * 4
                                                      "00000000" // reserved
                                                      "36000000" // pixels at 54
                                                      "28000000" // info header size 40
                                                      "03000000" // width
                                                      "02000000" // height, positive
                                                      "0100"
                                                      "2000"     // planes, 32 bits
                                                      "00000000" // uncompressed
                                                      "00000000" // image size 0
                                                      "0000000000000000"
                                                      "0000000000000000");
        // Checks the hex literal itself, so a slip in the table fails here rather than as a
        // harder-to-read byte mismatch below.
        QCOMPARE(header.size(), 54);
        // Six identical pixels of the red top window, each stored as blue, green, red, then a zero
        // byte. Nothing of the green window below it appears in the file.
        QCOMPARE(fileBytes(*path), header + QByteArray::fromHex("0000ff00").repeated(6));
    }

    void rowsBottomUp()
    {
        // Width 1 and height 3: three one-pixel rows filled with 1s, 2s and 3s from top to bottom.
        capture_bridge::BgraImage image{1, 3, {1, 1, 1, 0, 2, 2, 2, 0, 3, 3, 3, 0}};
        const std::vector<std::uint8_t> bytes = capture_bridge::BmpEncoder().encode(image);
        QCOMPARE(bytes.size(), 54u + 12u);
        // Bottom-up storage puts the last row first. Each row is one 4-byte pixel, so no padding
        // appears between rows.
        QCOMPARE(std::vector<std::uint8_t>(bytes.begin() + 54, bytes.end()),
                 (std::vector<std::uint8_t>{3, 3, 3, 0, 2, 2, 2, 0, 1, 1, 1, 0}));
    }

    void windowClosedAfterListing()
    {
        const QTemporaryDir folder;
        FakeWindowBackend backend = desktop();
        // Both editor windows go away after the desktop is built, so the editor has no window left
        // to capture.
        backend.close(1);
        backend.close(2);
        const TemporaryBmpFile files(folder.path().toStdString(), TemporaryBmpFile::randomNames());
        QVERIFY(!WindowCapturer(backend, files).capture(editorPath));
    }

    // Each capture gets a file of its own named txb….bmp, and nothing else is left in the folder.
    void twoCapturesTwoFiles()
    {
        const QTemporaryDir folder;
        const FakeWindowBackend backend = desktop();
        const TemporaryBmpFile files(folder.path().toStdString(), TemporaryBmpFile::randomNames());
        const WindowCapturer capturer(backend, files);
        const OptionalText first = capturer.capture(editorPath);
        const OptionalText second = capturer.capture(editorPath);
        QVERIFY(first && second);
        // The two captures must not share a file: the second cannot overwrite the first.
        QVERIFY(*first != *second);
        const QStringList names = QDir(folder.path()).entryList(QDir::Files);
        QCOMPARE(names.size(), 2);
        for (const QString &name : names) {
            // 15 characters in all: "txb", eight more characters, then ".bmp".
            QVERIFY2(name.startsWith(u"txb") && name.endsWith(u".bmp") && name.size() == 15,
                     qPrintable(name));
            // Every file in the folder is one of the two returned paths, so no stray file was
            // created alongside them.
            QVERIFY(QString::fromStdString(*first).endsWith(name) ||
                    QString::fromStdString(*second).endsWith(name));
        }
    }

    void existingFileNeverOverwritten()
    {
        const QTemporaryDir folder;
        // This file already has the first name the name source will hand out.
        QFile taken(folder.filePath(QStringLiteral("txbtaken.bmp")));
        QVERIFY(taken.open(QIODevice::WriteOnly) && taken.write("mine") == 4);
        taken.close();
        const FakeWindowBackend backend = desktop();
        const TemporaryBmpFile files(
            folder.path().toStdString(),
            namesInTurn({QStringLiteral("txbtaken.bmp"), QStringLiteral("txbfresh.bmp")}));
        const OptionalText path = WindowCapturer(backend, files).capture(editorPath);
        // The taken name is skipped and the next name drawn is used.
        QCOMPARE(path, OptionalText(folder.filePath(QStringLiteral("txbfresh.bmp")).toStdString()));
        // The existing file still holds its four bytes.
        QCOMPARE(fileBytes(taken.fileName().toStdString()), QByteArray("mine"));
    }

    void allNamesTakenGivesNothing()
    {
        const QTemporaryDir folder;
        QFile taken(folder.filePath(QStringLiteral("txbtaken.bmp")));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.close();
        const FakeWindowBackend backend = desktop();
        const TemporaryBmpFile files(folder.path().toStdString(),
                                     namesInTurn({QStringLiteral("txbtaken.bmp")}));
        // Every draw yields the taken name, so capture gives up rather than overwrite the file.
        QVERIFY(!WindowCapturer(backend, files).capture(editorPath));
        // The file was created empty and must not have been written to.
        QCOMPARE(taken.size(), 0);
    }

    void missingFolderGivesNothing()
    {
        const QTemporaryDir folder;
        const FakeWindowBackend backend = desktop();
        // A path inside the temporary folder that is never created.
        const TemporaryBmpFile files(folder.filePath(QStringLiteral("gone")).toStdString(),
                                     TemporaryBmpFile::randomNames());
        QVERIFY(!WindowCapturer(backend, files).capture(editorPath));
    }

    // A write cut short (here by a file size limit, as a full disk would) leaves no partial file.
    void failedWriteLeavesNoFile()
    {
        const QTemporaryDir folder;
        const FakeWindowBackend backend = desktop();
        const TemporaryBmpFile files(folder.path().toStdString(), TemporaryBmpFile::randomNames());
        rlimit original{};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &original) == 0);
        // Writing past the limit raises SIGXFSZ, which would end the test process. With the signal
        // ignored, the write fails with an error instead.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = original;
        small.rlim_cur = 60; // the header fits, the pixels do not
        QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
        const OptionalText path = WindowCapturer(backend, files).capture(editorPath);
        // Restored before the checks, so a failing QVERIFY, which returns early, cannot leave the
        // small limit or the ignored signal in place for later tests.
        setrlimit(RLIMIT_FSIZE, &original);
        std::signal(SIGXFSZ, previousHandler);
        QVERIFY(!path);
        // Hidden files are listed too, so a partial file under a dot name would also show up here.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

// Runs without a GUI application object, since the backend here is a fake and no test needs a
// display.
QTEST_GUILESS_MAIN(TestWindowCapturer)
#include "test_window_capturer.moc"
