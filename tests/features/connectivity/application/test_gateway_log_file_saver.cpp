/*
 * Checks GatewayLogFileSaver. safeName turns a file name sent by the gateway into a bare local
 * name. save writes the content into the saver's own folder under the temporary directory and
 * yields the written path. open launches the viewer program given at construction on that path and
 * throws AppException when the program cannot start.
 */
#include "core/services/process_launcher.h"
#include "core/utils/app_exception.h"
#include "features/connectivity/application/gateway_log_file_saver.h"
#include "support/await_task.h"
#include "support/isolated_user_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

class TestGatewayLogFileSaver : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void namesFromTheGatewayAreMadeHarmless_data()
    {
        QTest::addColumn<QString>("fromGateway");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain log") << "gateway.log"
                                   << "gateway.log";
        QTest::newRow("text file kept") << "Notes.TXT"
                                        << "Notes.TXT";
        // Directory parts are dropped, and an extension other than .log or .txt gets .log
        // appended; the Notes.TXT row shows the kept extension is matched in any case.
        QTest::newRow("climbing out, as a program") << "../../evil.exe"
                                                    << "evil.exe.log";
        // Backslashes count as separators too, whatever the platform.
        QTest::newRow("windows path") << "..\\..\\Windows\\evil.bat"
                                      << "evil.bat.log";
        QTest::newRow("absolute path") << "/etc/passwd"
                                       << "passwd.log";
        // A name that leaves nothing usable falls back to gateway.log.
        QTest::newRow("dot dot alone") << ".."
                                       << "gateway.log";
        // The leading dot is removed, so the file is not hidden.
        QTest::newRow("hidden file") << ".bashrc"
                                     << "bashrc.log";
        QTest::newRow("empty") << ""
                               << "gateway.log";
        // A reserved device name gets an underscore before the extension.
        QTest::newRow("reserved device name") << "CON"
                                              << "CON_.log";
        // Each of < > : | ? becomes its own underscore, so the ":" after ">" yields two in a row.
        QTest::newRow("reserved characters") << "a<b>:c|d?.log"
                                             << "a_b__c_d_.log";
    }
    void namesFromTheGatewayAreMadeHarmless()
    {
        QFETCH(QString, fromGateway);
        QFETCH(QString, expected);
        QCOMPARE(GatewayLogFileSaver::safeName(fromGateway), expected);
    }

    void savesInsideItsOwnFolderAndOpensAsText()
    {
        // The program "true" exits at once, so open can launch it without opening any window.
        const QString viewer = QStandardPaths::findExecutable(QStringLiteral("true"));
        GatewayLogFileSaver saver(std::make_shared<ProcessLauncher>(), viewer);
        const auto saved = awaitTask(
            saver.save(LogFileEntity(QStringLiteral("../../evil.exe"), QStringLiteral("ligne 1\nligne 2 é\n"),
                                     QDateTime::currentDateTime())));
        QVERIFY(saved.succeeded());
        const QFileInfo file(*saved.value);
        QCOMPARE(file.fileName(), QStringLiteral("evil.exe.log"));
        QCOMPARE(file.absolutePath(), QFileInfo(saver.folder()).absoluteFilePath());
        // The folder lies under QDir::tempPath, and the written file carries no execute
        // permission.
        QVERIFY(file.absolutePath().startsWith(QFileInfo(QDir::tempPath()).absoluteFilePath()));
        QVERIFY(!file.isExecutable());
        QFile read(file.absoluteFilePath());
        QVERIFY(read.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(read.readAll()), QStringLiteral("ligne 1\nligne 2 é\n"));
        saver.open(file.absoluteFilePath()); // the stand-in viewer starts and ends

        // The same name again replaces the earlier copy.
        QVERIFY(awaitTask(saver.save(LogFileEntity(QStringLiteral("evil.exe.log"), QStringLiteral("neuf"),
                                                   QDateTime::currentDateTime())))
                    .succeeded());
        // The file is closed and reopened so the second read sees the replaced file from the
        // start, not from the old handle's position.
        QVERIFY(read.seek(0));
        read.close();
        QVERIFY(read.open(QIODevice::ReadOnly));
        QCOMPARE(read.readAll(), QByteArray("neuf"));
    }

    void aViewerThatCannotStartIsAnError()
    {
        GatewayLogFileSaver saver(std::make_shared<ProcessLauncher>(), QStringLiteral("/nonexistent/viewer"));
        QVERIFY_THROWS_EXCEPTION(AppException, saver.open(QDir::tempPath() + QStringLiteral("/x.log")));
    }
};

VELTARO_TEST_MAIN(TestGatewayLogFileSaver)
#include "test_gateway_log_file_saver.moc"
