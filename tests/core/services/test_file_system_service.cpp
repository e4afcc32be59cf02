/*
 * Checks how the file system service starts the platform file manager through a real process
 * launcher. The program path is swapped in a copy of PlatformPrograms before the service is built.
 * One test points it at a missing file; the other points it at a shell script that records what it
 * was given. A failed start must end as one Error log entry naming the path, rather than an
 * exception out of the awaited task.
 */
#include "core/services/file_system_service.h"
#include "core/services/process_launcher.h"
#include "support/isolated_user_folders.h"
#include "support/recording_log_repository.h"

#include <QCoroTask>

class TestFileSystemService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fileManagerThatCannotStartIsLoggedNotThrown()
    {
        const auto log = std::make_shared<RecordingLogRepository>();
        PlatformPrograms programs = PlatformPrograms::forThisPlatform();
        // A path that cannot exist makes the start fail, and the logged error text must name it.
        programs.fileManager = QStringLiteral("/nonexistent/file-manager");
        FileSystemService service(std::make_shared<ProcessLauncher>(), programs, log);

        QCoro::waitFor(service.openDirectoryInFileManager(QStringLiteral("/tmp/téléchargements")));

        QCOMPARE(log->entries.size(), 1);
        QCOMPARE(log->entries.first().level, LogLevel::Error);
        QCOMPARE(log->entries.first().message,
                 QStringLiteral("Error opening directory in file manager: /tmp/téléchargements"));
        QVERIFY(log->entries.first().error.contains(QStringLiteral("/nonexistent/file-manager")));
    }

    void fileManagerIsStartedWithThePathAsItsOnlyArgument()
    {
        QTemporaryDir folder;
        const QString marker = folder.filePath(QStringLiteral("argument.txt"));
        QFile script(folder.filePath(QStringLiteral("file-manager.sh")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script writes its argument count and first argument, joined by a bar, into the
        // marker file. If the path were split at its space, the count would be above 1.
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '%1'\n").arg(marker).toUtf8());
        script.close();
        // Owner read and execute only, so the script can be started directly through its shebang
        // line.
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);

        const auto log = std::make_shared<RecordingLogRepository>();
        PlatformPrograms programs = PlatformPrograms::forThisPlatform();
        programs.fileManager = script.fileName();
        FileSystemService service(std::make_shared<ProcessLauncher>(), programs, log);
        QCoro::waitFor(service.openDirectoryInFileManager(QStringLiteral("/tmp/dossier avec espace")));

        const auto readMarker = [&marker] {
            QFile written(marker);
            return written.open(QIODevice::ReadOnly) ? QString::fromUtf8(written.readAll()) : QString();
        };
        // Polls because the script runs in its own process and may finish after the awaited task
        // returns.
        QTRY_COMPARE(readMarker(), QStringLiteral("1|/tmp/dossier avec espace"));
        QVERIFY(log->entries.isEmpty());
    }
};

VELTARO_TEST_MAIN(TestFileSystemService)
#include "test_file_system_service.moc"
