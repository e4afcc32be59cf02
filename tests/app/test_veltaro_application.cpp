/*
 * Checks how VeltaroApplication and GuardedZone report exceptions that escape a detached
 * coroutine, a widget event handler and a queued timer call. Each case gets its own report
 * message, and the test process keeps running. init installs a reporter that records the message
 * and the error text. main builds the application on the offscreen platform, with isolated user
 * folders, before running the tests.
 */
#include "app/veltaro_application.h"
#include "core/utils/app_exception.h"
#include "core/utils/guarded_zone.h"
#include "core/utils/stack_trace.h"
#include "support/isolated_user_folders.h"

#include <QCoroTimer>
#include <QTimer>
#include <QWidget>

namespace {

struct Report
{
    QString message;
    QString error;
};

class ThrowingWidget final : public QWidget
{
protected:
    void resizeEvent(QResizeEvent *) override { throw AppException(QStringLiteral("resize went wrong")); }
};

// Sleeps first so the throw happens later inside the event loop, after spawn has returned.
QCoro::Task<> failLater()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    throw AppException(QStringLiteral("lost in a coroutine"));
}

} // namespace

class TestVeltaroApplication : public QObject
{
    Q_OBJECT
private:
    QList<Report> m_reports;

private Q_SLOTS:
    void init()
    {
        m_reports.clear();
        GuardedZone::setReporter(
            [this](const QString &message, const std::exception *error, const StackTrace &) {
                // The error text stays empty when the reporter receives no exception object.
                m_reports.append({message, error ? errorText(*error) : QString()});
            });
    }

    void failureInADetachedCoroutineIsReportedAndTheProcessGoesOn()
    {
        GuardedZone::spawn(failLater());
        QTRY_COMPARE(m_reports.size(), 1);
        QCOMPARE(m_reports.first().message, QStringLiteral("Unhandled error"));
        QCOMPARE(m_reports.first().error, QStringLiteral("Exception: lost in a coroutine"));
    }

    void failureInAWidgetEventIsAnUnhandledQtError()
    {
        ThrowingWidget widget;
        widget.resize(100, 100);
        widget.show();
        // Resizing the shown widget sends it a resize event, and its handler throws.
        widget.resize(200, 200);
        QTRY_VERIFY(!m_reports.isEmpty());
        QCOMPARE(m_reports.first().message, QStringLiteral("Unhandled Qt error"));
        QCOMPARE(m_reports.first().error, QStringLiteral("Exception: resize went wrong"));
    }

    void failureInAQueuedCallIsADispatcherError()
    {
        QTimer::singleShot(0, this, [] { throw std::runtime_error("timer went wrong"); });
        QTRY_COMPARE(m_reports.size(), 1);
        QCOMPARE(m_reports.first().message, QStringLiteral("Dispatcher error"));
        // A std::runtime_error's text has no "Exception: " prefix, unlike the AppException texts
        // above.
        QCOMPARE(m_reports.first().error, QStringLiteral("timer went wrong"));
    }

    void cleanupTestCase() { GuardedZone::setReporter({}); }
};

int main(int argc, char **argv)
{
    // Set before the application is built, so windows are created offscreen without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Created before the application, so the isolated folders are in place from its start.
    IsolatedUserFolders folders;
    VeltaroApplication app(argc, argv);
    TestVeltaroApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_veltaro_application.moc"
