/*
 * Tests PluginLoader with the echo test plug-in and with files that are not plug-ins. init builds
 * a new log, registry and loader for each test, loads the echo library and clears the log. A test
 * therefore counts only the log entries its own calls made. Replies travel from the plug-in's
 * handlers through the registry and back to awaited or awaitTask. Each test checks the reply and
 * the log entries it leaves. Static helpers that name entry points and list candidate files are
 * checked without loading anything.
 */
#include "host/method_channel_registry.h"
#include "host/plugin_api/plugin_registrar.hpp"
#include "host/plugin_loader.h"
#include "support/await_task.h"
#include "support/recording_log_repository.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <thread>

using veltaro::plugin_api::EncodableList;
using veltaro::plugin_api::EncodableMap;
using veltaro::plugin_api::EncodableValue;

namespace {
// A bare EncodableValue would make Qt probe std::variant's operator<, which its alternatives lack.
struct ReplyRow
{
    MethodReply reply;
};

std::int64_t threadHash()
{
    // Uses the same expression as the plug-in's "thread" method, so the two values can be
    // compared.
    return std::int64_t(std::hash<std::thread::id>()(std::this_thread::get_id()));
}

EncodableValue sample()
{
    // Holds accented text, a 2^62 integer and a negative double, so a reply shows any loss in the
    // plug-in round trip.
    return EncodableMap{{"nom", "Zoé Château"}, {"ids", EncodableList{1, std::int64_t(1) << 62, -2.5}}};
}
} // namespace

Q_DECLARE_METATYPE(ReplyRow)

class TestPluginLoader : public QObject
{
    Q_OBJECT

private:
    std::shared_ptr<RecordingLogRepository> m_log;
    std::shared_ptr<MethodChannelRegistry> m_registry;
    std::unique_ptr<PluginLoader> m_loader;

    MethodReply invoke(const QString &channel, const QString &method, const EncodableValue &argument = {})
    {
        return awaited(m_registry->invoke(channel, method, argument));
    }

private Q_SLOTS:
    void init()
    {
        m_log = std::make_shared<RecordingLogRepository>();
        m_registry = std::make_shared<MethodChannelRegistry>(m_log);
        m_loader = std::make_unique<PluginLoader>(m_registry, m_log);
        QVERIFY(m_loader->load(QStringLiteral(VELTARO_ECHO_PLUGIN_PATH)));
        // Clearing after load leaves only messages from the test's own calls.
        m_log->entries.clear();
    }
    // Resetting the loader closes the plug-in and its channels before the next init.
    void cleanup() { m_loader.reset(); }

    void replies_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("method");
        QTest::addColumn<ReplyRow>("expected");
        QTest::addColumn<bool>("logged");
        const auto row = [](const char *name, const char *channel, const char *method, MethodReply reply,
                            bool logged) {
            QTest::newRow(name) << QString::fromUtf8(channel) << QString::fromUtf8(method) << ReplyRow{reply}
                                << logged;
        };
        // The logged column holds whether the host must write exactly one log entry naming the
        // channel.
        row("echo", "echo", "echo", MethodReply::success(sample()), false);
        row("error reply", "echo", "fail", MethodReply::error("failed", "Échec voulu", sample()), false);
        row("unknown method", "echo", "nope", MethodReply::notImplemented(), true);
        // A handler that never answers is turned into not implemented, and a log entry is written.
        row("never answered", "echo", "silent", MethodReply::notImplemented(), true);
        // Only the first of two answers is kept, and the second writes no log entry.
        row("answered twice", "echo", "twice", MethodReply::success("first"), false);
        // A handler's exception becomes a plugin_exception error reply carrying its message.
        row("handler throws", "echo", "boom", MethodReply::error("plugin_exception", "boom"), true);
        row("unknown channel", "nowhere", "echo", MethodReply::error("unknown_channel", "no such channel"),
            true);
    }
    void replies()
    {
        QFETCH(QString, channel);
        QFETCH(QString, method);
        QFETCH(ReplyRow, expected);
        QFETCH(bool, logged);
        const MethodReply reply = invoke(channel, method, sample());
        // The toString comparison prints both replies on failure; == then checks them exactly.
        QCOMPARE(reply.toString(), expected.reply.toString());
        QVERIFY(reply == expected.reply);
        QCOMPARE(m_log->entries.size(), logged ? 1 : 0);
        if (logged)
            QVERIFY2(m_log->entries.first().message.contains(channel),
                     qPrintable(m_log->entries.first().message));
    }

    void malformedReplyIsAnErrorAndLogged()
    {
        // The echo/raw channel answers through the bare C table with bytes that are no reply
        // envelope.
        const MethodReply reply = invoke(QStringLiteral("echo/raw"), QStringLiteral("anything"));
        QCOMPARE(reply.errorCode(), QStringLiteral("malformed_reply"));
        QCOMPARE(m_log->entries.size(), 1);
        QCOMPARE(m_log->entries.first().level, LogLevel::Error);
    }

    // The handler runs on the plug-in's own thread, always the same one, and the caller resumes on its.
    void handlerRunsOnThePluginThread()
    {
        QList<std::int64_t> handlerThreads;
        QList<QThread *> resumedOn;
        const auto calls = [&]() -> QCoro::Task<> {
            for (int i = 0; i < 3; ++i) {
                const MethodReply reply =
                    co_await m_registry->invoke(QStringLiteral("echo"), QStringLiteral("thread"));
                resumedOn.append(QThread::currentThread());
                handlerThreads.append(std::get<std::int64_t>(reply.value()));
            }
        };
        QVERIFY(awaitTask(calls()).succeeded());
        QCOMPARE(handlerThreads.size(), 3);
        // The handler's thread hash differs from the test thread's, so the handler did not run on
        // the caller's thread.
        QVERIFY(handlerThreads.first() != threadHash());
        // All three hashes match the first, so every call ran on one and the same thread.
        QCOMPARE(handlerThreads.count(handlerThreads.first()), 3);
        // After each co_await the task continues on the test thread.
        QCOMPARE(resumedOn.count(QThread::currentThread()), 3);
    }

    void channelsCloseWithTheirPlugin()
    {
        // Dropping the loader alone must remove the echo channel from the registry.
        m_loader.reset();
        QCOMPARE(invoke(QStringLiteral("echo"), QStringLiteral("echo")).errorCode(),
                 QStringLiteral("unknown_channel"));
    }

    void whatIsNotAPluginIsLoggedAndSkipped_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("content");
        QFile echo(QStringLiteral(VELTARO_ECHO_PLUGIN_PATH));
        QVERIFY(echo.open(QIODevice::ReadOnly));
        // A real library under another name: the name gives an entry point this library does not
        // export.
        QTest::newRow("library without the entry point") << "libother_plugin.so" << echo.readAll();
        QTest::newRow("file that is no library") << "libbroken_plugin.so" << QByteArray("not a library");
        // Empty content means no file is written at all.
        QTest::newRow("missing file") << "libmissing_plugin.so" << QByteArray();
    }
    void whatIsNotAPluginIsLoggedAndSkipped()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // Each failure returns false, leaves only the echo plug-in loaded and writes one log entry
        // that names the path.
        QVERIFY(!m_loader->load(path));
        QCOMPARE(m_loader->loaded().size(), 1);
        QCOMPARE(m_log->entries.size(), 1);
        QVERIFY(m_log->entries.first().message.contains(path));
        // The echo channel still answers after the failed load.
        QCOMPARE(invoke(QStringLiteral("echo"), QStringLiteral("twice")), MethodReply::success("first"));
    }

    void entryPointNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("entryPoint");
        // The lib prefix and the .so suffix are removed, words split on underscores or dashes are
        // capitalised and joined, and CApiRegisterWithRegistrar is appended.
        QTest::newRow("linux") << "/opt/veltaro/libcapture_bridge.so"
                               << "CaptureBridgeCApiRegisterWithRegistrar";
        // A version suffix after .so is dropped too: libecho_plugin.so.1 gives EchoPlugin.
        QTest::newRow("versioned") << "libecho_plugin.so.1"
                                   << "EchoPluginCApiRegisterWithRegistrar";
        QTest::newRow("dashes") << "plugins/libwindow-list.so"
                                << "WindowListCApiRegisterWithRegistrar";
    }
    void entryPointNames()
    {
        QFETCH(QString, path);
        QFETCH(QString, entryPoint);
        QCOMPARE(PluginLoader::entryPointOf(path), entryPoint);
    }

    void candidatesAreTheBridgeAndThePluginsFolder()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("plugins")));
        // Empty files are enough, since candidates only looks at names.
        for (const char *name : {"libcapture_bridge.so", "veltaro", "libQt6Core.so.6", "notes.txt",
                                 "plugins/libecho_plugin.so", "plugins/readme.txt"}) {
            QFile file(dir.filePath(QString::fromUtf8(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // The expected result has only the top-level bridge library and the library in plugins;
        // the Qt library, the executable and the text files are all left out.
        QCOMPARE(PluginLoader::candidates(QDir(dir.path())),
                 QStringList({dir.filePath(QStringLiteral("libcapture_bridge.so")),
                              dir.filePath(QStringLiteral("plugins/libecho_plugin.so"))}));
    }
};

QTEST_GUILESS_MAIN(TestPluginLoader)
#include "test_plugin_loader.moc"
