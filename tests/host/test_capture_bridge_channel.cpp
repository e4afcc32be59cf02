#include "host/method_channel_registry.h"
#include "host/plugin_loader.h"
#include "plugins/capture_bridge/private_xvfb.h"
#include "support/await_task.h"
#include "support/isolated_user_folders.h"
#include "support/recording_log_repository.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTest>

using veltaro::plugin_api::EncodableList;
using veltaro::plugin_api::EncodableMap;
using veltaro::plugin_api::EncodableValue;

// Where the plug-in is built (Linux, with X11), the build names it and the window program.
#ifndef CAPTURE_BRIDGE_LIBRARY_PATH
#define CAPTURE_BRIDGE_LIBRARY_PATH ""
#define CAPTURE_TEST_WINDOW_PROGRAM ""
#endif

namespace {
const QString channel = QStringLiteral("veltaro/external_source_capture");
} // namespace

// capture_bridge as the client meets it: the built library loaded by the host, its channel asked
// for the programs of a private X server and for a capture of one of them.
class TestCaptureBridgeChannel : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<PrivateXvfb> m_xvfb;
    std::unique_ptr<QProcess> m_program;
    std::shared_ptr<RecordingLogRepository> m_log = std::make_shared<RecordingLogRepository>();
    std::shared_ptr<MethodChannelRegistry> m_registry;
    std::unique_ptr<PluginLoader> m_loader;
    QString m_programPath;

    MethodReply invoke(const QString &method, const EncodableValue &argument = {})
    {
        const auto outcome = awaitTask(m_registry->invoke(channel, method, argument));
        if (!outcome.succeeded())
            throw std::runtime_error("the call did not finish");
        return *outcome.value;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (QStringLiteral(CAPTURE_BRIDGE_LIBRARY_PATH).isEmpty())
            QSKIP("capture_bridge is not built on this platform");
        m_xvfb = std::make_unique<PrivateXvfb>();
        if (m_xvfb->display().isEmpty())
            QSKIP("Xvfb is missing or did not start");
        // The plug-in reaches the windowing system the client's session names.
        qputenv("DISPLAY", m_xvfb->display().toUtf8());
        m_programPath = QFileInfo(QStringLiteral(CAPTURE_TEST_WINDOW_PROGRAM)).canonicalFilePath();
        m_program = m_xvfb->startWindowProgram(
            m_programPath, {QStringLiteral("40,30,160,120,ff0000,normal,Dossier patient")});
        QVERIFY(m_program);
        m_registry = std::make_shared<MethodChannelRegistry>(m_log);
        m_loader = std::make_unique<PluginLoader>(m_registry, m_log);
        QVERIFY(m_loader->load(QStringLiteral(CAPTURE_BRIDGE_LIBRARY_PATH)));
        QVERIFY(m_registry->contains(channel));
    }

    void cleanupTestCase()
    {
        m_loader.reset();
        if (m_program) {
            m_program->kill();
            m_program->waitForFinished(5000);
        }
        m_xvfb.reset();
    }

    void listsAndCapturesThroughTheChannel()
    {
        const MethodReply listed = invoke(QStringLiteral("listRunningApps"));
        QVERIFY2(listed.isSuccess(), qPrintable(listed.toString()));
        const EncodableValue expected = EncodableList{
            EncodableMap{{"id", m_programPath.toStdString()}, {"displayName", "Dossier patient"}}};
        QVERIFY2(listed.value() == expected, qPrintable(listed.toString()));

        // The id as the list gave it, in other letter case.
        const MethodReply captured =
            invoke(QStringLiteral("captureWindowBmpToFile"), m_programPath.toUpper().toStdString());
        QVERIFY2(captured.isSuccess(), qPrintable(captured.toString()));
        const auto *path = std::get_if<std::string>(&captured.value().variant());
        QVERIFY(path);
        const QString file = QString::fromStdString(*path);
        QVERIFY(file.endsWith(QLatin1String(".bmp")));
        const QImage picture(file, "BMP");
        QCOMPARE(picture.size(), QSize(160, 120));
        QCOMPARE(picture.pixelColor(80, 60), QColor(Qt::red));
        QVERIFY(QFile::remove(file));
    }

    // Failures are null answers, an unknown method is not implemented; nothing is an error.
    void failuresAreNullAnswers()
    {
        for (const EncodableValue &argument : {EncodableValue(), EncodableValue(std::int64_t(7)),
                                               EncodableValue(""), EncodableValue("/no/such/program")}) {
            const MethodReply reply = invoke(QStringLiteral("captureWindowBmpToFile"), argument);
            QVERIFY2(reply.isSuccess() && reply.value().isNull(), qPrintable(reply.toString()));
        }
        QVERIFY(invoke(QStringLiteral("captureWindow")).isNotImplemented());
        const MethodReply activated =
            invoke(QStringLiteral("activateApp"), EncodableValue("/no/such/program"));
        QVERIFY2(activated.isSuccess() && activated.value() == EncodableValue(false),
                 qPrintable(activated.toString()));
    }
};

VELTARO_TEST_MAIN(TestCaptureBridgeChannel)
#include "test_capture_bridge_channel.moc"
