/*
 * Checks the capture repository's persistence and its one channel action, using a real preference
 * file and a scripted channel in place of the plug-in. init gives each test function its own
 * emptied ini file, opens a PreferenceStore on it and builds the repository over a Windows data
 * source that talks to the scripted channel. Tests save through the repository, read raw keys back
 * from the store, and reopen the file to show the configuration survives. Malformed stored text
 * must fail with the right JSON exception type.
 */
#include "core/services/preference_store.h"
#include "core/utils/json_format_exception.h"
#include "core/utils/json_type_error.h"
#include "features/external_source_capture/capture_lookup_test_kit.h"
#include "features/external_source_capture/data/datasources/win_external_source_capture_data_source_impl.h"
#include "features/external_source_capture/data/repositories/external_source_capture_repository_impl.h"
#include "features/external_source_capture/scripted_method_channel_invoker.h"
#include "support/recording_log_repository.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace capture_lookup_test_kit;

namespace {

// A target whose id is a program path. Its compact JSON form is what the stored targetApp key must
// hold.
const TargetAppEntity cabinet(u"Cabinet"_s, u"/opt/cabinet/bin/cabinet"_s);

} // namespace

// The configuration in a real preference file, and the calls the repository makes on the channel.
class TestExternalSourceCaptureRepository : public QObject
{
    Q_OBJECT
private:
    // One temporary folder for the whole case, holding one ini file per test function.
    QTemporaryDir m_folder;
    QString m_file;
    std::shared_ptr<PreferenceStore> m_preferences;
    std::shared_ptr<ScriptedMethodChannelInvoker> m_channel;
    std::unique_ptr<ExternalSourceCaptureRepositoryImpl> m_repository;

    // Builds a repository over a given store, so a second one can read the same file. It takes
    // m_channel as it is at the call, which is why init creates the channel first. The data source
    // gets its own log, which no test here reads.
    std::unique_ptr<ExternalSourceCaptureRepositoryImpl>
    repositoryOver(std::shared_ptr<PreferenceStore> store)
    {
        return std::make_unique<ExternalSourceCaptureRepositoryImpl>(
            std::make_shared<WinExternalSourceCaptureDataSourceImpl>(
                m_channel, std::make_shared<RecordingLogRepository>()),
            std::move(store));
    }

private Q_SLOTS:
    void init()
    {
        // Naming the file after the current test function keeps tests from sharing stored values.
        m_file = m_folder.filePath(u"%1.ini"_s.arg(QTest::currentTestFunction()));
        // Removing any leftover file means each test starts with nothing stored.
        QFile::remove(m_file);
        m_preferences = PreferenceStore::openFile(m_file);
        m_channel = std::make_shared<ScriptedMethodChannelInvoker>();
        m_repository = repositoryOver(m_preferences);
    }

    void nothingStoredGivesNone()
    {
        // Each optional load gives nullopt on an empty store rather than failing.
        QCOMPARE(awaited(m_repository->loadTargetApp()), std::nullopt);
        QCOMPARE(awaited(m_repository->loadCaptureArea()), std::nullopt);
        QCOMPARE(awaited(m_repository->loadLastPreviewPngPath()), std::nullopt);
    }

    void savedConfigurationSurvivesARestart()
    {
        const CaptureAreaEntity area(0.1, 0.2, 0.3, 0.4);
        const QString preview = m_folder.filePath(u"apercu.png"_s);
        awaited(m_repository->saveTargetApp(cabinet));
        awaited(m_repository->saveCaptureArea(area));
        awaited(m_repository->saveLastPreviewPngPath(preview));
        // Flushes to disk, so the second store opened on the file sees the values.
        m_preferences->sync();
        // The target is stored as compact JSON with displayName then id, while the preview path is
        // stored as plain text.
        QCOMPARE(m_preferences->getString(u"source_capture.targetApp"_s),
                 uR"({"displayName":"Cabinet","id":"/opt/cabinet/bin/cabinet"})"_s);
        QCOMPARE(m_preferences->getString(u"source_capture.lastPngPath"_s), preview);

        // A new store and repository over the same file act as a restart.
        const auto reopened = repositoryOver(PreferenceStore::openFile(m_file));
        QCOMPARE(awaited(reopened->loadTargetApp()), cabinet);
        QCOMPARE(awaited(reopened->loadCaptureArea()), area);
        QCOMPARE(awaited(reopened->loadLastPreviewPngPath()), preview);
    }

    void brokenStoredTextFails_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isFormat"); // else a record with a wrong field
        QTest::newRow("target not JSON") << u"source_capture.targetApp"_s << u"{displayName"_s << true;
        // Valid JSON that is not an object counts as a format error, the same as text that does
        // not parse.
        QTest::newRow("target an array") << u"source_capture.targetApp"_s << u"[1]"_s << true;
        // Here parsing succeeds but a field is missing, which must raise JsonTypeError instead.
        QTest::newRow("target without id")
            << u"source_capture.targetApp"_s << uR"({"displayName":"C"})"_s << false;
        // Empty text counts as not JSON.
        QTest::newRow("area not JSON") << u"source_capture.captureArea"_s << u""_s << true;
        QTest::newRow("area with a text")
            << u"source_capture.captureArea"_s << uR"({"x":"0","y":0,"w":1,"h":1})"_s << false;
    }
    void brokenStoredTextFails()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(bool, isFormat);
        // Raw text is written past the repository, so invalid values reach the loaders.
        m_preferences->setValue(key, text);
        // Picks the loader by key. Only the captured failure matters, not any value.
        const auto load = [&]() -> std::exception_ptr {
            if (key.endsWith(u"targetApp"_s))
                return awaitTask(m_repository->loadTargetApp()).failure;
            return awaitTask(m_repository->loadCaptureArea()).failure;
        };
        const std::exception_ptr failure = load();
        QVERIFY(failure);
        // Rethrowing lets the exception's type be checked, and each catch asserts that the row
        // expected that type.
        try {
            std::rethrow_exception(failure);
        } catch (const JsonFormatException &) {
            QVERIFY(isFormat);
        } catch (const JsonTypeError &) {
            QVERIFY(!isFormat);
        }
    }

    void activatesTheStoredTarget()
    {
        // Scripted to succeed, so the only thing under test is whether a call is made.
        m_channel->script(u"activateApp"_s, [](const QVariant &) { return ChannelReply::success(true); });
        // With no stored target, activateApp completes without touching the channel.
        awaited(m_repository->activateApp());
        QCOMPARE(m_channel->calls.size(), 0);

        awaited(m_repository->saveTargetApp(cabinet));
        awaited(m_repository->activateApp());
        QCOMPARE(m_channel->calls.size(), 1);
        // Once a target is stored, one call goes out on this channel, with the target's id as its
        // whole argument.
        QCOMPARE(m_channel->calls[0].channel, u"veltaro/external_source_capture"_s);
        QCOMPARE(m_channel->calls[0].method, u"activateApp"_s);
        QCOMPARE(m_channel->calls[0].argument, QVariant(cabinet.id()));
    }
};

QTEST_GUILESS_MAIN(TestExternalSourceCaptureRepository)
#include "test_external_source_capture_repository.moc"
