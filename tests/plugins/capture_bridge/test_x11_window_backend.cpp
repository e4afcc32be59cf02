/*
 * Exercises the X11 backend on a private Xvfb server where two copies of the window program run:
 * the first shows six windows of different kinds, and the second shows one window with a non-ASCII
 * title. The copies differ only in path, so they count as two programs. initTestCase starts the
 * server and both programs once for the whole case. Each test then reaches the display through its
 * own backend or through CaptureBridgeCalls built with a factory that opens one, and checks
 * listing, capturing, activating and an unreachable display. cleanupTestCase stops the programs
 * before the server.
 */
#include "private_xvfb.h"

#include "plugins/capture_bridge/capture_bridge_calls.h"
#include "plugins/capture_bridge/kept_windows.h"
#include "plugins/capture_bridge/running_program_lister.h"
#include "plugins/capture_bridge/x11/x11_window_backend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <memory>

using capture_bridge::CaptureBridgeCalls;
using capture_bridge::RunningProgram;
using capture_bridge::TemporaryBmpFile;
using capture_bridge::X11WindowBackend;

class TestX11WindowBackend : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        m_xvfb = std::make_unique<PrivateXvfb>();
        // Without a server, skipping here skips every test in the case rather than failing them.
        if (m_xvfb->display().isEmpty())
            QSKIP("Xvfb is missing or did not start");
        QVERIFY(m_programs.isValid());
        // The canonical path, because the tests compare program ids as exact strings.
        m_first = QFileInfo(QStringLiteral(CAPTURE_TEST_WINDOW_PROGRAM)).canonicalFilePath();
        // Another path makes another program, whatever the binary.
        m_second = QDir(m_programs.path()).canonicalPath() + QStringLiteral("/Second-program");
        QVERIFY(QFile::copy(m_first, m_second));
        // Created in this order, the last on top: the windows that must be left out lie below the
        // kept ones (or they would lend their title) and above them (or they would be captured).
        m_firstProcess = m_xvfb->startWindowProgram(
            m_first, {QStringLiteral("10,10,50,40,0000ff,tool,Alpha tool"),
                      QStringLiteral("70,10,50,40,00ffff,override,Alpha popup"),
                      QStringLiteral("130,10,50,40,ffff00,hidden,Alpha hidden"),
                      QStringLiteral("200,10,120,80,ff0000,normal,Alpha lower"),
                      QStringLiteral("350,10,100,60,00ff00,normal,Alpha top"),
                      QStringLiteral("470,10,40,30,ff00ff,transient,Alpha dialog")});
        QVERIFY(m_firstProcess);
        m_secondProcess = m_xvfb->startWindowProgram(
            m_second, {QStringLiteral("10,200,90,70,336699,normal,B\u00eata \u00fcn\u00efcode")});
        QVERIFY(m_secondProcess);
    }

    void cleanupTestCase()
    {
        // The programs end before their server.
        m_firstProcess.reset();
        m_secondProcess.reset();
        m_xvfb.reset();
    }

    void listsOneEntryPerProgram()
    {
        const std::unique_ptr<X11WindowBackend> backend =
            X11WindowBackend::open(qPrintable(m_xvfb->display()));
        QVERIFY(backend);
        // The first program's entry carries the title of "Alpha lower", the lower of its two
        // normal windows. The tool, popup, hidden and transient windows lend no title.
        std::vector<RunningProgram> expected{{m_first.toStdString(), "Alpha lower"},
                                             {m_second.toStdString(), "B\u00eata \u00fcn\u00efcode"}};
        // The lister's output is compared position by position, so the expectation is put in id
        // order first.
        std::sort(expected.begin(), expected.end(), [](const auto &a, const auto &b) { return a.id < b.id; });
        const std::vector<RunningProgram> listed = capture_bridge::RunningProgramLister(*backend).list();
        QCOMPARE(listed.size(), expected.size());
        for (std::size_t i = 0; i < listed.size(); ++i)
            QCOMPARE(QString::fromStdString(listed[i].toString()),
                     QString::fromStdString(expected[i].toString()));
    }

    void capturesTheTopmostWindow_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QByteArray>("pixel");
        // 100 by 60 is "Alpha top", so the transient dialog above it is not what gets captured.
        // The expected pixel is green in blue, green, red, zero order.
        QTest::newRow("first program") << m_first << 100 << 60 << QByteArray::fromHex("00ff0000");
        // Matching ignores case, and colour 336699 is stored as 99 66 33 00.
        QTest::newRow("second program, id in upper case")
            << m_second.toUpper() << 90 << 70 << QByteArray::fromHex("99663300");
    }

    void capturesTheTopmostWindow()
    {
        QFETCH(QString, id);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QByteArray, pixel);
        const QTemporaryDir folder;
        const std::optional<std::string> path = calls(folder).captureWindowBmpToFile(id.toStdString());
        QVERIFY(path);
        QFile file(QString::fromStdString(*path));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // At 4 bytes per pixel every row is already a multiple of four, so no padding is expected.
        QCOMPARE(bytes.size(), 54 + width * height * 4);
        QCOMPARE(bytes.left(2), QByteArray("BM"));
        // Width and height sit at offsets 18 and 22. A height equal to the window's height, rather
        // than its negative, means rows are stored bottom-up.
        QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + 18), width);
        QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + 22), height);
        QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 28), quint16(32));
        QCOMPARE(bytes.mid(54), pixel.repeated(width * height));
    }

    void windowClosedBeforeCapture()
    {
        const QString third = QDir(m_programs.path()).canonicalPath() + QStringLiteral("/Third-program");
        // The copy may already exist if this test runs more than once in the same program folder,
        // and that is accepted.
        QVERIFY(QFile::copy(m_first, third) || QFile::exists(third));
        WindowProgram process =
            m_xvfb->startWindowProgram(third, {QStringLiteral("10,300,30,30,123456,normal,Closing")});
        QVERIFY(process);
        const QTemporaryDir folder;
        // Each check builds new calls, so the listing reflects what the server holds at that
        // moment.
        const auto isListed = [&] {
            for (const RunningProgram &program : calls(folder).listRunningApps()) {
                if (program.id == third.toStdString())
                    return true;
            }
            return false;
        };
        QVERIFY(isListed());
        // Ends the program. The server then destroys its windows, which the retried check below
        // waits for.
        process.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!isListed(), 5000); // the server drops a client's windows when it goes
        // Once the program is gone from the list, a capture must give nothing and write no file.
        QVERIFY(!calls(folder).captureWindowBmpToFile(third.toStdString()));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList());
    }

    // Without a window manager the plug-in raises the window itself: the first program's topmost
    // window comes above the second program's, then goes back below when the second is activated.
    void activatesTheTopmostWindowOfTheProgram()
    {
        const QTemporaryDir folder;
        // Reads the stacking order through a new connection. The first kept window is taken as the
        // topmost, and its imagePath names the program that owns it.
        const auto topmostProgram = [&] {
            const std::unique_ptr<X11WindowBackend> backend =
                X11WindowBackend::open(qPrintable(m_xvfb->display()));
            const auto kept = capture_bridge::KeptWindows(*backend).enumerate();
            return kept.empty() ? QString() : QString::fromStdString(kept.front().imagePath);
        };
        // An upper-case id still finds the program and activates it.
        QCOMPARE(calls(folder).activateApp(m_first.toUpper().toStdString()), std::optional<bool>(true));
        QCOMPARE(topmostProgram(), m_first);
        QCOMPARE(calls(folder).activateApp(m_second.toStdString()), std::optional<bool>(true));
        QCOMPARE(topmostProgram(), m_second);
        // An unknown program and a missing id both give false rather than an error reply.
        QCOMPARE(calls(folder).activateApp(std::string("/no/such/program")), std::optional<bool>(false));
        QCOMPARE(calls(folder).activateApp(std::nullopt), std::optional<bool>(false));
    }

    void unreachableDisplay()
    {
        const QTemporaryDir folder;
        // No server answers on this display, so listing comes back empty and capture gives
        // nothing.
        const CaptureBridgeCalls calls(
            [] { return std::unique_ptr<capture_bridge::WindowBackend>(X11WindowBackend::open(":65000")); },
            TemporaryBmpFile(folder.path().toStdString(), TemporaryBmpFile::randomNames()));
        QVERIFY(calls.listRunningApps().empty());
        QVERIFY(!calls.captureWindowBmpToFile(m_first.toStdString()));
    }

private:
    // Each call to the factory opens a backend on the private display. The display name is copied
    // into the lambda so that it outlives this function.
    CaptureBridgeCalls calls(const QTemporaryDir &folder) const
    {
        const std::string display = m_xvfb->display().toStdString();
        return CaptureBridgeCalls(
            [display] {
                return std::unique_ptr<capture_bridge::WindowBackend>(
                    X11WindowBackend::open(display.c_str()));
            },
            TemporaryBmpFile(folder.path().toStdString(), TemporaryBmpFile::randomNames()));
    }

    std::unique_ptr<PrivateXvfb> m_xvfb;
    // Holds the copies of the window program, including the third copy made by
    // windowClosedBeforeCapture.
    QTemporaryDir m_programs;
    QString m_first;
    QString m_second;
    // Kept for the whole case so their windows stay on the server. They are reset in
    // cleanupTestCase.
    WindowProgram m_firstProcess;
    WindowProgram m_secondProcess;
};

QTEST_GUILESS_MAIN(TestX11WindowBackend)
#include "test_x11_window_backend.moc"
