/*
 * Checks AccessPointRepositoryImpl, which answers isReachable by running the ping program whose
 * path it is given at construction, with the platform's arguments. Exit code 0 means reachable,
 * and any other exit code means not reachable, with nothing logged. A program that cannot start
 * yields false and logs only its first failure.
 */
#include "core/services/platform_programs.h"
#include "features/connectivity/data/access_point_repository_impl.h"
#include "support/await_task.h"
#include "support/isolated_user_folders.h"
#include "support/recording_log_repository.h"

#include <QStandardPaths>
#include <QTest>

class TestAccessPointRepositoryImpl : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The answer is the ping program's exit code: stand-ins that succeed and fail say it without
    // sending anything.
    void answersWithThePingExitCode()
    {
        const auto log = std::make_shared<RecordingLogRepository>();
        AccessPointRepositoryImpl answering(QStandardPaths::findExecutable(QStringLiteral("true")), log);
        AccessPointRepositoryImpl silent(QStandardPaths::findExecutable(QStringLiteral("false")), log);
        QVERIFY(awaitTask(answering.isReachable(QStringLiteral("127.0.0.1"))).value.value_or(false));
        QVERIFY(!awaitTask(silent.isReachable(QStringLiteral("127.0.0.1"))).value.value_or(false));
        // A non-zero exit is an ordinary answer, not an error, so nothing is logged.
        QVERIFY(log->entries.isEmpty());
    }

    void theLoopbackAddressAnswersARealPing()
    {
        const QString ping = PlatformPrograms::forThisPlatform().ping;
        if (!QFileInfo::exists(ping))
            QSKIP("no ping program on this machine");
        AccessPointRepositoryImpl repository(ping, std::make_shared<RecordingLogRepository>());
        QVERIFY(awaitTask(repository.isReachable(QStringLiteral("127.0.0.1"))).value.value_or(false));
    }

    void aMissingPingProgramIsAFailedCheckLoggedOnce()
    {
        const auto log = std::make_shared<RecordingLogRepository>();
        AccessPointRepositoryImpl repository(QStringLiteral("/nonexistent/bin/ping"), log);
        for (int i = 0; i < 3; ++i)
            QVERIFY(!awaitTask(repository.isReachable(QStringLiteral("127.0.0.1"))).value.value_or(false));
        // Three failed starts give one entry: repeated failures are not logged again.
        QCOMPARE(log->entries.size(), 1);
        QVERIFY2(log->entries.first().message.startsWith(QStringLiteral("Error pinging 127.0.0.1: ")),
                 qPrintable(log->entries.first().message));
    }

    void argumentsFollowThePlatform()
    {
#ifdef Q_OS_WIN
        // Each platform sends one echo request with a two-second wait, given in milliseconds on
        // Windows and in seconds elsewhere.
        const QStringList expected{"-n", "1", "-w", "2000", "127.0.0.209"};
#else
        const QStringList expected{"-c", "1", "-W", "2", "127.0.0.209"};
#endif
        QCOMPARE(AccessPointRepositoryImpl::pingArguments(QStringLiteral("127.0.0.209")), expected);
    }
};

VELTARO_TEST_MAIN(TestAccessPointRepositoryImpl)
#include "test_access_point_repository_impl.moc"
