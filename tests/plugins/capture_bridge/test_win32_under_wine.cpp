// capture_bridge.dll, cross-built with mingw-w64, driven under Wine through its C entry point by a
// Windows program that shows windows of known colours (win32/capture_bridge_wine_driver.cpp).
// Skipped where the cross build, Wine or Xvfb is missing.

#include "private_xvfb.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Wine's first start in a new prefix sets the prefix up, which takes tens of seconds.
constexpr int driverMilliseconds = 120000;

QString windowsBin()
{
#ifdef CAPTURE_BRIDGE_WINDOWS_BIN
    return QStringLiteral(CAPTURE_BRIDGE_WINDOWS_BIN);
#else
    return {};
#endif
}

QString fileNameOf(const QString &windowsPath)
{
    return windowsPath.section(u'\\', -1);
}

} // namespace

class TestWin32UnderWine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void listsEachProgramOnceUnderItsPath();
    void capturesWindows_data();
    void capturesWindows();
    void capturesGiveDistinctTemporaryFiles();
    void repliesToOtherCalls_data();
    void repliesToOtherCalls();

private:
    void stopWineServer(const QProcessEnvironment &environment) const;

    QJsonObject m_result;
};

void TestWin32UnderWine::initTestCase()
{
    const QString bin = windowsBin();
    const QString driver = bin + QStringLiteral("/capture_bridge_wine_driver.exe");
    if (bin.isEmpty() || !QFileInfo::exists(driver) ||
        !QFileInfo::exists(bin + QStringLiteral("/capture_bridge.dll")))
        QSKIP("capture_bridge was not cross-built for Windows (no x86_64-w64-mingw32-g++)");
    const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
    if (wine.isEmpty())
        QSKIP("Wine is not installed");
    const PrivateXvfb xvfb;
    if (xvfb.display().isEmpty())
        QSKIP("Xvfb is not available");
    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());

    QProcessEnvironment environment = xvfb.clientEnvironment();
    environment.insert(QStringLiteral("WINEPREFIX"), prefix.path());
    environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    // Without them Wine offers to download its .NET and HTML engines when the prefix is made.
    environment.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml="));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(wine, {driver});
    const bool finished = process.waitForFinished(driverMilliseconds);
    if (!finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    stopWineServer(environment);
    QVERIFY2(finished, "the driver did not finish under Wine within 120 s");
    const QByteArray output = process.readAllStandardOutput();
    QJsonParseError error;
    m_result = QJsonDocument::fromJson(output, &error).object();
    QVERIFY2(error.error == QJsonParseError::NoError,
             qPrintable(QString::fromUtf8(output + process.readAllStandardError())));
    QCOMPARE(m_result.value(QStringLiteral("error")).toString(), QString());
    QVERIFY(m_result.value(QStringLiteral("registered")).toBool());
    QVERIFY(m_result.value(QStringLiteral("programWindows")).toBool());
}

void TestWin32UnderWine::stopWineServer(const QProcessEnvironment &environment) const
{
    // Its helper processes would otherwise outlive the test by some seconds, in the removed prefix.
    const QString server = QStandardPaths::findExecutable(
        QStringLiteral("wineserver"), {QStringLiteral("/usr/lib/wine"), QStringLiteral("/usr/bin")});
    if (server.isEmpty())
        return;
    QProcess stop;
    stop.setProcessEnvironment(environment);
    stop.start(server, {QStringLiteral("-k")});
    stop.waitForFinished(10000);
}

void TestWin32UnderWine::listsEachProgramOnceUnderItsPath()
{
    // The other program's two windows make one entry, named after the lower one.
    const QJsonArray expected{
        QJsonObject{{QStringLiteral("id"), m_result.value(QStringLiteral("driverPath"))},
                    {QStringLiteral("displayName"), QStringLiteral("Hôte rouge")}},
        QJsonObject{{QStringLiteral("id"), m_result.value(QStringLiteral("programPath"))},
                    {QStringLiteral("displayName"), QStringLiteral("Fenêtre basse")}},
    };
    QCOMPARE(m_result.value(QStringLiteral("list")).toArray(), expected);
}

void TestWin32UnderWine::capturesWindows_data()
{
    QTest::addColumn<QString>("capture");
    QTest::addColumn<QString>("centre"); // empty: not checked
    // The host's own window is copied from the screen. The other program's is asked to print
    // itself, asked with its path in capitals; Wine cannot hand a device context to another
    // process, so its picture has the window's size but not its colour.
    QTest::newRow("own window") << QStringLiteral("ownCapture") << QStringLiteral("#ff0000");
    QTest::newRow("another program's window") << QStringLiteral("programCapture") << QString();
}

void TestWin32UnderWine::capturesWindows()
{
    QFETCH(QString, capture);
    QFETCH(QString, centre);
    const QJsonObject result = m_result.value(capture).toObject();
    QVERIFY2(result.contains(QStringLiteral("path")), qPrintable(QJsonDocument(result).toJson()));
    QVERIFY(QRegularExpression(QStringLiteral("^txb[0-9a-f]{8}\\.bmp$"))
                .match(fileNameOf(result.value(QStringLiteral("path")).toString()))
                .hasMatch());
    const QJsonObject bmp = result.value(QStringLiteral("bmp")).toObject();
    const int pixelBytes = 300 * 4 * 200;
    const QJsonObject header{
        {QStringLiteral("type"), 0x4D42},     {QStringLiteral("fileSize"), 54 + pixelBytes},
        {QStringLiteral("reserved"), 0},      {QStringLiteral("pixelOffset"), 54},
        {QStringLiteral("infoSize"), 40},     {QStringLiteral("width"), 300},
        {QStringLiteral("height"), 200},      {QStringLiteral("planes"), 1},
        {QStringLiteral("bitsPerPixel"), 32}, {QStringLiteral("compression"), 0},
        {QStringLiteral("imageSize"), 0},     {QStringLiteral("bytes"), 54 + pixelBytes},
    };
    for (auto field = header.begin(); field != header.end(); ++field)
        QCOMPARE(bmp.value(field.key()), field.value());
    if (!centre.isEmpty())
        QCOMPARE(bmp.value(QStringLiteral("centre")).toString(), centre);
}

void TestWin32UnderWine::capturesGiveDistinctTemporaryFiles()
{
    const QString own = m_result.value(QStringLiteral("ownCapture"))[QStringLiteral("path")].toString();
    const QString program =
        m_result.value(QStringLiteral("programCapture"))[QStringLiteral("path")].toString();
    QVERIFY(!own.isEmpty());
    QCOMPARE(own.section(u'\\', 0, -2), program.section(u'\\', 0, -2));
    QVERIFY(own != program);
}

void TestWin32UnderWine::repliesToOtherCalls_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QJsonValue>("reply");
    QTest::newRow("empty id") << QStringLiteral("emptyArgument") << QJsonValue(QJsonValue::Null);
    QTest::newRow("map argument") << QStringLiteral("mapArgument") << QJsonValue(QJsonValue::Null);
    QTest::newRow("number argument") << QStringLiteral("numberArgument") << QJsonValue(QJsonValue::Null);
    QTest::newRow("unknown method") << QStringLiteral("unknownMethod")
                                    << QJsonValue(QStringLiteral("not implemented"));
}

void TestWin32UnderWine::repliesToOtherCalls()
{
    QFETCH(QString, call);
    QFETCH(QJsonValue, reply);
    QVERIFY(m_result.contains(call));
    QCOMPARE(m_result.value(call), reply);
}

QTEST_GUILESS_MAIN(TestWin32UnderWine)
#include "test_win32_under_wine.moc"
