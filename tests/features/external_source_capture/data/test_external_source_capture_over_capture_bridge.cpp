/*
 * Runs the capture chain end to end against a private X server and the built plug-in, so window
 * listing, capture, size check, cropping and the configuration lookup all run for real and only
 * text recognition is scripted. The whole case shares one CaptureDesk, which loads the plug-in
 * into a method channel registry once. init builds a fresh CaptureChain for each test over a
 * HostMethodChannelInvoker on that registry, so logs, preferences and recorded calls never carry
 * over between tests. Each test starts the window program through showWindow before touching the
 * chain, and cleanup stops it afterwards.
 */
#include "features/external_source_capture/capture_lookup_test_kit.h"
#include "features/external_source_capture/domain/exceptions/capture_ocr_exception.h"
#include "features/external_source_capture/domain/usecases/has_screen_capture_permission_use_case.h"
#include "features/external_source_capture/domain/usecases/open_screen_capture_settings_use_case.h"
#include "features/external_source_capture/domain/utils/capture_area_pixels.h"
#include "host/host_method_channel_invoker.h"
#include "host/method_channel_registry.h"
#include "support/capture_desk.h"
#include "support/isolated_user_folders.h"

#include <QDir>
#include <QImage>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace capture_lookup_test_kit;

namespace {

// The title the window program gives its window. The running-app listing, the target and the
// expected too-small message all carry it.
const QString patientWindowTitle = u"Dossier patient"_s;

} // namespace

// The capture chain as the client wires it, over the built plug-in and the windows of a private
// X server: only the text recognition is scripted, where a test needs it.
class TestExternalSourceCaptureOverCaptureBridge : public QObject
{
    Q_OBJECT
private:
    // Shared by the registry and the desk, so host-side logging stays apart from the chain's own
    // log that the tests count and compare.
    std::shared_ptr<RecordingLogRepository> m_hostLog = std::make_shared<RecordingLogRepository>();
    // Built before the desk and kept for the whole case. The plug-in goes into it once in
    // initTestCase, and each test's invoker calls through it.
    std::shared_ptr<MethodChannelRegistry> m_registry = std::make_shared<MethodChannelRegistry>(m_hostLog);
    std::unique_ptr<CaptureDesk> m_desk;
    std::unique_ptr<CaptureChain> m_chain;
    // Resolved once. The same path is both the program the desk launches and the id the listing is
    // expected to report.
    const QString m_programPath = CaptureDesk::windowProgram();
    WindowProgram m_program;

    // Read through a lambda each time the size check runs, so a test can change it after the chain
    // exists. init sets it back to 1.0.
    double m_pixelRatio = 1.0;

    // Identifies the shown window the way the listing reports it, by title plus program path, so
    // the chain's lookups find it.
    TargetAppEntity runningTarget() const { return TargetAppEntity(patientWindowTitle, m_programPath); }

    // The window program showing one window of the size given, on the left of the screen.
    bool showWindow(int width, int height, const QString &rgb = u"00c000"_s)
    {
        // The previous window goes first: both would be listed under the same program.
        m_program.reset();
        // The single argument places the window at 0,0 with the given size, colour, state and
        // title. A null program means the desk could not start it, and callers wrap this in
        // QVERIFY.
        m_program = m_desk->startWindowProgram(
            m_programPath, {u"0,0,%1,%2,%3,normal,%4"_s.arg(width).arg(height).arg(rgb, patientWindowTitle)});
        return m_program != nullptr;
    }

    std::shared_ptr<CaptureAndCropUseCase> captureAndCrop()
    {
        // The lambda captures this, so the ratio used is m_pixelRatio at the moment of the check,
        // not when the use case is built.
        return capture_lookup_test_kit::captureAndCrop(m_chain->repository, [this] { return m_pixelRatio; });
    }

    MatchPatientFromCaptureOcrUseCase matchPatient()
    {
        // Wires the lookup over the same repository, channel and log as the chain, with the
        // chain's folder as the place the cropped PNG is left.
        return lookup(m_chain->repository, captureAndCrop(), m_chain->channel, m_chain->log,
                      m_chain->folder.path());
    }

    // Looks for leftovers of the BMP step in the system temporary folder. The tests expect none
    // after a capture.
    QStringList bmpFilesLeft() const { return QDir(QDir::tempPath()).entryList({u"*.bmp"_s}, QDir::Files); }

private Q_SLOTS:
    void initTestCase()
    {
        // Created once for the whole case. When the desk reports a reason it cannot run, every
        // test is skipped rather than failing.
        m_desk = std::make_unique<CaptureDesk>(m_registry, m_hostLog);
        if (!m_desk->unavailableReason().isEmpty())
            QSKIP(qPrintable(m_desk->unavailableReason()));
        // Every test relies on the plug-in being loaded into the registry that the chain's channel
        // calls go through.
        QVERIFY(m_desk->loadPlugin());
    }

    void init()
    {
        // A new chain for each test, so the recorded channel calls, log entries, preferences and
        // folder start fresh.
        m_chain = std::make_unique<CaptureChain>(std::make_shared<HostMethodChannelInvoker>(m_registry));
        m_pixelRatio = 1.0;
    }

    // Stops the window program after each test, so the next one lists only its own window.
    void cleanup() { m_program.reset(); }

    // The desk goes before the registry and host log it was given, which live as long as the test
    // object.
    void cleanupTestCase() { m_desk.reset(); }

    void listsAndCapturesAsPng()
    {
        QVERIFY(showWindow(600, 520));
        // Exactly one running app is expected, named by the window title and identified by the
        // program path.
        QCOMPARE(awaited(m_chain->repository->listRunningApps()),
                 QList<RunningAppEntity>{RunningAppEntity(patientWindowTitle, m_programPath)});

        const std::optional<QByteArray> png = awaited(m_chain->repository->captureWindowPng(runningTarget()));
        QVERIFY(png);
        // The chain must hand back PNG bytes, not the BMP the plug-in writes.
        QVERIFY(png->startsWith("\x89PNG"));
        const QImage picture = QImage::fromData(*png, "PNG");
        QCOMPARE(picture.size(), QSize(600, 520));
        // The centre of a 600 × 520 window, at 300, 260, has the window's 00c000 fill.
        QCOMPARE(picture.pixelColor(300, 260), QColor(0, 0xc0, 0));
        // Whether or not the decoded image keeps an alpha channel, a corner pixel must be opaque.
        QVERIFY(!picture.hasAlphaChannel() || picture.pixelColor(0, 0).alpha() == 255);
        // The intermediate BMP must be gone, and a plain capture logs nothing.
        QCOMPARE(bmpFilesLeft(), QStringList());
        QCOMPARE(m_chain->log->entries.size(), 0);
    }

    void permissionIsGrantedWithoutAsking()
    {
        // Here permission is reported as granted, and asking to open the settings makes no channel
        // call at all.
        QVERIFY(awaited(HasScreenCapturePermissionUseCase(m_chain->repository).execute()));
        awaited(OpenScreenCaptureSettingsUseCase(m_chain->repository).execute());
        QCOMPARE(m_chain->channel->calls.size(), 0);
    }

    // At least 500 pixels on each side at 100 %, in proportion at other display scales.
    void sizeCheck_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<double>("pixelRatio");
        QTest::addColumn<bool>("tooSmall");
        // The 500-pixel floor is scaled by the pixel ratio. At 1.25 it is 625, so 624 × 700 fails
        // on its width while 625 × 625 just passes. At 1.0, 499 on either side fails.
        QTest::newRow("160 × 28") << QSize(160, 28) << 1.0 << true;
        QTest::newRow("500 × 500") << QSize(500, 500) << 1.0 << false;
        QTest::newRow("499 × 800") << QSize(499, 800) << 1.0 << true;
        QTest::newRow("800 × 499") << QSize(800, 499) << 1.0 << true;
        QTest::newRow("624 × 700 at 125 %") << QSize(624, 700) << 1.25 << true;
        QTest::newRow("625 × 625 at 125 %") << QSize(625, 625) << 1.25 << false;
    }
    void sizeCheck()
    {
        QFETCH(QSize, window);
        QFETCH(double, pixelRatio);
        QFETCH(bool, tooSmall);
        QVERIFY(showWindow(window.width(), window.height()));
        // Set after the window shows but before captureAndCrop builds the use case. The lambda
        // reads it during execute.
        m_pixelRatio = pixelRatio;
        // Half the width and half the height, starting halfway across and a quarter down. For a
        // 500 × 500 window that is the 250 × 250 rect at 250, 125.
        const CaptureAreaEntity area(0.5, 0.25, 0.5, 0.5);
        const auto outcome = awaitTask(captureAndCrop()->execute(runningTarget(), area));
        // The task must have completed either way, and only then are its failure or value
        // inspected.
        QVERIFY(outcome.finished);
        if (tooSmall) {
            // The size failure names the target's title, so the message tells the user which
            // window to bring forward.
            const auto error = outcome.failureAs<CaptureOcrException>();
            QVERIFY(error);
            QCOMPARE(
                error->message(),
                u"L'image capturée est trop petite. Mettez « Dossier patient » au premier plan et réessayez."_s);
            return;
        }
        QVERIFY(outcome.succeeded());
        QVERIFY(*outcome.value);
        const QImage crop = QImage::fromData(**outcome.value, "PNG");
        // The crop size must equal rectIn computed on the window size, so the pixel arithmetic
        // here and in the use case agree.
        QCOMPARE(crop.size(), CaptureAreaPixels::rectIn(area, window).size());
        // The window has one colour, so any crop pixel carries the fill.
        QCOMPARE(crop.pixelColor(0, 0), QColor(0, 0xc0, 0));
    }

    // Each failure of the chain reaches the caller as it was raised, logged once under its step.
    void lookupFailures_data()
    {
        QTest::addColumn<QStringList>("stored"); // key=value pairs
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QStringList>("logged");
        QTest::addColumn<QStringList>("channelCalls");
        // A whole-window area in valid JSON, for rows that must get past the configuration load.
        const QString area = uR"(source_capture.captureArea={"x":0,"y":0,"w":1,"h":1})"_s;
        const QString running = u"source_capture.targetApp=running"_s;
        // With neither key set, the chain fails before any channel call and logs nothing. The same
        // happens when only the target is set.
        QTest::newRow("nothing configured")
            << QStringList() << u"CaptureOcrException: Application cible ou zone de capture non configurée."_s
            << QStringList() << QStringList();
        QTest::newRow("no area")
            << QStringList{running}
            << u"CaptureOcrException: Application cible ou zone de capture non configurée."_s << QStringList()
            << QStringList();
        // A truncated area fails to parse. The FormatException reaches the caller as raised and is
        // logged once as a config load error, with no channel calls.
        QTest::newRow("broken area") << QStringList{running, u"source_capture.captureArea={"_s}
                                     << u"FormatException: "_s << QStringList{u"OCR load config error"_s}
                                     << QStringList();
        // A stored target whose program is not running stops right after listRunningApps.
        QTest::newRow("target closed")
            << QStringList{uR"(source_capture.targetApp={"displayName":"Cabinet","id":"/opt/cabinet"})"_s,
                           area}
            << u"CaptureOcrException: L'application \"Cabinet\" n'est pas lancée."_s
            << QStringList{u"OCR target app not running"_s} << QStringList{u"listRunningApps"_s};
        // The window lookupFailures shows is 160 × 28, below the 500-pixel floor. With both keys
        // valid, the chain lists, captures and then fails the size check.
        QTest::newRow("window too small")
            << QStringList{running, area} << u"CaptureOcrException: L'image capturée est trop petite."_s
            << QStringList{u"OCR capture error"_s}
            << QStringList{u"listRunningApps"_s, u"captureWindowBmpToFile"_s};
    }
    void lookupFailures()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, failure);
        QFETCH(QStringList, logged);
        QFETCH(QStringList, channelCalls);
        // Every row runs against the same small window, which only the last row gets far enough to
        // capture.
        QVERIFY(showWindow(160, 28));
        for (const QString &pair : stored) {
            // Split at the first '=' only: section(…, 1) keeps the rest of the pair, including any
            // later '='.
            const QString key = pair.section(u'=', 0, 0);
            QString value = pair.section(u'=', 1);
            if (value == u"running")
                value =
                    QString::fromUtf8(QJsonDocument(runningTarget().toJson()).toJson(QJsonDocument::Compact));
            // Written straight to the preferences, not through the repository's save, so malformed
            // text can be stored.
            m_chain->preferences->setValue(key, value);
        }
        // An empty patient list is enough, since every row fails before matching.
        const QString error = failureOf(matchPatient().execute({}));
        // Only the start is compared, since some failures carry further detail after the type and
        // message.
        QVERIFY2(error.startsWith(failure), qPrintable(error));
        QCOMPARE(messagesOf(*m_chain->log), logged);
        QCOMPARE(m_chain->channel->methodsCalled(), channelCalls);
    }

    // The recognition is scripted: it reads the picture the chain left for it.
    void findsThePatientInTheCapturedArea()
    {
        // A 640 × 600 window in 3060c0, so both the crop's size and its colour can be checked.
        QVERIFY(showWindow(640, 600, u"3060c0"_s));
        awaited(m_chain->repository->saveTargetApp(runningTarget()));
        // On 640 × 600, the fractions 0.25, 0.5, 0.5, 0.125 give a 320 × 75 crop starting at 160,
        // 300.
        awaited(m_chain->repository->saveCaptureArea(CaptureAreaEntity(0.25, 0.5, 0.5, 0.125)));
        QSize readSize;
        // The scripted recognition opens the image whose path arrives under imagePath in the
        // argument map. It records that image's size and answers with one line of text.
        m_chain->channel->script(u"ocrText"_s, [&](const QVariant &argument) {
            readSize = QImage(argument.toMap().value(u"imagePath"_s).toString()).size();
            return ChannelReply::success(u"Mme DUPONT Jean (12)\n"_s);
        });
        const PatientEntity dupont(u"jd"_s, u"Jean"_s, u"Dupont"_s,
                                   QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC));
        const PatientEntity martin(u"mm"_s, u"Marie"_s, u"Martin"_s,
                                   QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC));

        // The other patient is listed first, so a result that just took the first entry would fail
        // this comparison.
        const MatchPatientFromCaptureOcrResult result = awaited(matchPatient().execute({martin, dupont}));
        // The matched text is the name part of the recognised line, without the word before it or
        // the bracketed number after it.
        QCOMPARE(result, MatchPatientFromCaptureOcrResult(dupont, u"DUPONT Jean"_s));
        // Recognition saw the cropped picture, not the whole window.
        QCOMPARE(readSize, QSize(320, 75));
        // Left for the support to look at, and replaced by the next lookup.
        const QImage kept(m_chain->folder.filePath(u"ext_capture.png"_s), "PNG");
        QCOMPARE(kept.size(), QSize(320, 75));
        // Inside the crop, the window's fill survives the BMP-to-PNG conversion and the crop.
        QCOMPARE(kept.pixelColor(10, 10), QColor(0x30, 0x60, 0xc0));
        QCOMPARE(m_chain->log->entries.size(), 0);
        QCOMPARE(bmpFilesLeft(), QStringList());
    }
};

VELTARO_TEST_MAIN(TestExternalSourceCaptureOverCaptureBridge)
#include "test_external_source_capture_over_capture_bridge.moc"
