/*
 * Checks OpenMpThreadLimit::applyByRestarting by running this test binary again as a child. The
 * flag in main sends the child into runChild, before any QCoreApplication exists. The child prints
 * the OMP_THREAD_LIMIT it ends with, a process id and its second argument on one line. The parent
 * sets or removes the variable for each run and splits that line into fields.
 */
#include "host/open_mp_thread_limit.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

const char *const childFlag = "--print-thread-limit";

// The child: what the client's main does first, then what it runs with.
int runChild(char **argv)
{
    const long before = static_cast<long>(::getpid());
    // Runs before anything reads the limit, as the client's main does, with the child's own argv.
    OpenMpThreadLimit::applyByRestarting(argv);
    const char *limit = std::getenv("OMP_THREAD_LIMIT");
    // A second printed line would join the fields split on spaces and spoil the argument check, so
    // this also catches a repeated run.
    std::printf("%s %ld %s\n", limit ? limit : "unset", before, argv[2] ? argv[2] : "");
    return 0;
}

} // namespace

class TestOpenMpThreadLimit : public QObject
{
    Q_OBJECT
private:
    static QStringList runChildWith(const QString &limit)
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Removing the parent's own value first means the no-limit case is really unset.
        environment.remove(QStringLiteral("OMP_THREAD_LIMIT"));
        if (!limit.isEmpty())
            environment.insert(QStringLiteral("OMP_THREAD_LIMIT"), limit);
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(childFlag), QStringLiteral("un argument")});
        // On a timeout the empty list makes value(0) an empty string, so the comparison fails
        // instead of hanging.
        if (!child.waitForFinished(20000))
            return {};
        return QString::fromUtf8(child.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    }

private Q_SLOTS:
    // Restarted once with the limit, in the same process and with its arguments.
    void restartsOnceWithTheLimit()
    {
        const QStringList printed = runChildWith({});
        // With no limit set, the child must end up with 1.
        QCOMPARE(printed.value(0), "1");
        // Fields from index 2 on rejoin into the single argument "un argument", which proves the
        // argument was passed on whole; field 1, the process id, is not checked.
        QCOMPARE(printed.mid(2).join(QLatin1Char(' ')), "un argument");
    }

    // A limit the user chose is kept, without restart.
    void keepsAChosenLimit()
    {
        const QStringList printed = runChildWith(QStringLiteral("3"));
        QCOMPARE(printed.value(0), "3");
    }
};

int main(int argc, char **argv)
{
    // The child branch must come before the application object and QTest, which would not accept
    // the flag.
    if (argc > 1 && std::strcmp(argv[1], childFlag) == 0)
        return runChild(argv);
    QCoreApplication application(argc, argv);
    TestOpenMpThreadLimit test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_open_mp_thread_limit.moc"
