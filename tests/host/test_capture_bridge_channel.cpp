/*
 * Runs the built capture bridge through the host's method channel against a program window started
 * on a CaptureDesk. initTestCase builds the desk, starts one window program and loads the plug-in,
 * skipping the whole case when the desk reports a reason it cannot run. The tests then call the
 * channel through the shared registry and read each reply through awaited. listRunningApps must
 * name that program. captureWindowBmpToFile must write a BMP file of its window. Bad arguments
 * must come back as null or false values rather than errors.
 */
#include "host/method_channel_registry.h"
#include "support/await_task.h"
#include "support/capture_desk.h"
#include "support/isolated_user_folders.h"
#include "support/recording_log_repository.h"

#include <QFile>
#include <QImage>
#include <QTest>

using veltaro::plugin_api::EncodableList;
using veltaro::plugin_api::EncodableMap;
using veltaro::plugin_api::EncodableValue;

namespace {
const QString channel = QStringLiteral("veltaro/external_source_capture");
} // namespace

// capture_bridge as the client meets it: the built library loaded by the host, its channel asked
// for the programs of a private X server and for a capture of one of them.
class TestCaptureBridgeChannel : public QObject
{
    Q_OBJECT
private:
    std::shared_ptr<RecordingLogRepository> m_log = std::make_shared<RecordingLogRepository>();
    std::shared_ptr<MethodChannelRegistry> m_registry = std::make_shared<MethodChannelRegistry>(m_log);
    std::unique_ptr<CaptureDesk> m_desk;
    WindowProgram m_program;
    // The path serves as both the program to start and the id the listing is expected to report.
    const QString m_programPath = CaptureDesk::windowProgram();

    MethodReply invoke(const QString &method, const EncodableValue &argument = {})
    {
        // Every call goes through the registry by channel name, as a client would, rather than
        // through the plug-in directly.
        return awaited(m_registry->invoke(channel, method, argument));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The desk shares the test's registry and log, so the plug-in it loads registers its
        // channel where invoke looks for it.
        m_desk = std::make_unique<CaptureDesk>(m_registry, m_log);
        if (!m_desk->unavailableReason().isEmpty())
            QSKIP(qPrintable(m_desk->unavailableReason()));
        // The later checks rely on this spec: a 160 by 120 capture, red at its centre, and the
        // display name given in its last field.
        m_program = m_desk->startWindowProgram(
            m_programPath, {QStringLiteral("40,30,160,120,ff0000,normal,Dossier patient")});
        QVERIFY(m_program);
        QVERIFY(m_desk->loadPlugin());
        // Loading must have registered the channel itself, not only returned true.
        QVERIFY(m_registry->contains(channel));
    }

    void cleanupTestCase()
    {
        // The program is released before the desk it was started on.
        m_program.reset();
        m_desk.reset();
    }

    void listsAndCapturesThroughTheChannel()
    {
        const MethodReply listed = invoke(QStringLiteral("listRunningApps"));
        QVERIFY2(listed.isSuccess(), qPrintable(listed.toString()));
        // The listing must hold exactly this one entry, so any other window the desk shows would
        // fail the comparison.
        const EncodableValue expected = EncodableList{
            EncodableMap{{"id", m_programPath.toStdString()}, {"displayName", "Dossier patient"}}};
        QVERIFY2(listed.value() == expected, qPrintable(listed.toString()));

        // The id as the list gave it, in other letter case.
        const MethodReply captured =
            invoke(QStringLiteral("captureWindowBmpToFile"), m_programPath.toUpper().toStdString());
        // An upper-cased id still has to match, so the lookup may not compare ids by exact case.
        QVERIFY2(captured.isSuccess(), qPrintable(captured.toString()));
        const auto *path = std::get_if<std::string>(&captured.value().variant());
        QVERIFY(path);
        const QString file = QString::fromStdString(*path);
        QVERIFY(file.endsWith(QLatin1String(".bmp")));
        const QImage picture(file, "BMP");
        QCOMPARE(picture.size(), QSize(160, 120));
        // Pixel (80, 60) is the centre of the 160 by 120 capture.
        QCOMPARE(picture.pixelColor(80, 60), QColor(Qt::red));
        // Removing the file also proves the returned path named a real file.
        QVERIFY(QFile::remove(file));
    }

    // Failures are null answers, an unknown method is not implemented; nothing is an error.
    void failuresAreNullAnswers()
    {
        // Each argument here is a null, a non-string, an empty id or an unknown program, and each
        // must yield a successful null reply.
        for (const EncodableValue &argument : {EncodableValue(), EncodableValue(std::int64_t(7)),
                                               EncodableValue(""), EncodableValue("/no/such/program")}) {
            const MethodReply reply = invoke(QStringLiteral("captureWindowBmpToFile"), argument);
            QVERIFY2(reply.isSuccess() && reply.value().isNull(), qPrintable(reply.toString()));
        }
        // An unknown method is answered as not implemented rather than as an error.
        QVERIFY(invoke(QStringLiteral("captureWindow")).isNotImplemented());
        const MethodReply activated =
            invoke(QStringLiteral("activateApp"), EncodableValue("/no/such/program"));
        // activateApp reports an unknown program as a plain false value.
        QVERIFY2(activated.isSuccess() && activated.value() == EncodableValue(false),
                 qPrintable(activated.toString()));
    }
};

VELTARO_TEST_MAIN(TestCaptureBridgeChannel)
#include "test_capture_bridge_channel.moc"
