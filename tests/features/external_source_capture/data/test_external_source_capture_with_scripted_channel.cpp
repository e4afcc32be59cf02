/*
 * Uses a scripted channel to play answers the real plug-in does not give, and checks how the data
 * source and the lookup handle them. The cases cover BMP decoding including the fourth pixel byte,
 * null listings, blank recognition results, each kind of capture failure, an unwritable output
 * folder and activation errors. A local helper builds 32-bit BMP files byte by byte, and
 * captureGives scripts both the listing and the capture, so a test only picks the bytes. init
 * creates a fresh chain and stores a target with programId and the whole-window area, so each
 * lookup gets past configuration. Tests then script the channel and run matchPatient or the data
 * source directly, checking the failure text, the log lines and that the capture file is gone.
 */
#include "core/services/platform_exception.h"
#include "core/utils/format_exception.h"
#include "features/external_source_capture/capture_lookup_test_kit.h"

#include <QTest>
#include <QtEndian>

using namespace Qt::StringLiterals;
using namespace capture_lookup_test_kit;

namespace {

// Appends the raw bytes of value in little-endian order, as the BMP headers need, whatever the
// host's byte order.
template <typename T> void append(QByteArray &bytes, T value)
{
    const T little = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char *>(&little), sizeof little);
}

// A bottom-up 32-bit BMP with a 40-byte info header, as capture_bridge writes it: blue, green, red
// and a fourth byte that is zero, not an alpha of zero.
QByteArray bmp32(int width, int height, QRgb colour)
{
    QByteArray bytes("BM");
    // 32-bit rows are always a multiple of four bytes, so there is no row padding and the pixel
    // data is just width × height × 4. For 3 × 2 that is 24 bytes.
    const quint32 pixelBytes = quint32(width * height * 4);
    // File size: a 14-byte file header, a 40-byte info header, then the pixels, which makes 78
    // bytes for 3 × 2.
    append<quint32>(bytes, 14 + 40 + pixelBytes);
    append<quint32>(bytes, 0);
    // Offset of the pixel data, right after both headers.
    append<quint32>(bytes, 14 + 40);
    append<quint32>(bytes, 40);
    append<qint32>(bytes, width);
    // A positive height makes the rows bottom-up.
    append<qint32>(bytes, height);
    append<quint16>(bytes, 1);
    append<quint16>(bytes, 32);
    append<quint32>(bytes, 0); // BI_RGB
    append<quint32>(bytes, pixelBytes);
    append<qint32>(bytes, 2835);
    append<qint32>(bytes, 2835);
    append<quint32>(bytes, 0);
    append<quint32>(bytes, 0);
    // Every pixel gets the same four bytes, so row order does not affect the tests.
    const char pixel[] = {char(qBlue(colour)), char(qGreen(colour)), char(qRed(colour)), 0};
    for (int i = 0; i < width * height; ++i)
        bytes.append(pixel, sizeof pixel);
    return bytes;
}

// Used as both the listed id and the stored target id, so the lookup finds the program running.
const QString programId = u"C:\\Programmes\\Cabinet\\cabinet.exe"_s;

} // namespace

// What the real plug-in never answers, played by a scripted channel: the data source's own
// failures, the BMP it must read, and the recognition's empty answers.
class TestExternalSourceCaptureWithScriptedChannel : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<CaptureChain> m_chain;
    // Kept apart from the chain's folder, so unwritableTemporaryFolder can point the lookup at a
    // file instead.
    QString m_temporaryFolder;

    // The program is running and its capture is the file written with `bytes` (a fresh one for
    // each call, since the data source deletes it).
    void captureGives(const QByteArray &bytes)
    {
        // The listing always reports the stored program, so lookups get past the running check.
        m_chain->channel->script(u"listRunningApps"_s, [](const QVariant &) {
            return ChannelReply::success(
                QVariantList{QVariantMap{{u"id"_s, programId}, {u"displayName"_s, u"Cabinet"_s}}});
        });
        // Writes the bytes under a fixed name in the chain's folder at the moment of the call and
        // returns that path. The lambda holds its own copy of the bytes.
        m_chain->channel->script(u"captureWindowBmpToFile"_s, [this, bytes](const QVariant &) {
            const QString path = m_chain->folder.filePath(u"txb1234.bmp"_s);
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(bytes);
            return ChannelReply::success(path);
        });
    }

    // The path the scripted capture writes. Tests check it no longer exists after the chain has
    // run.
    QString capturedFile() const { return m_chain->folder.filePath(u"txb1234.bmp"_s); }

    QStringList messages() const { return messagesOf(*m_chain->log); }

    MatchPatientFromCaptureOcrUseCase matchPatient()
    {
        // The pixel ratio is fixed at 1.0, so the 500-pixel floor applies as is.
        return lookup(m_chain->repository, captureAndCrop(m_chain->repository, [] { return 1.0; }),
                      m_chain->channel, m_chain->log, m_temporaryFolder);
    }

private Q_SLOTS:
    void init()
    {
        m_chain = std::make_unique<CaptureChain>();
        m_temporaryFolder = m_chain->folder.path();
        // Stored through the repository, so every lookup finds a target and an area and reaches
        // the channel.
        awaitTask(m_chain->repository->saveTargetApp(TargetAppEntity(u"Cabinet"_s, programId)));
        awaitTask(m_chain->repository->saveCaptureArea(CaptureAreaEntity(0, 0, 1, 1)));
    }

    void paddingByteIsNotTransparency()
    {
        // Each colour byte differs, and the fourth byte of every pixel is zero.
        captureGives(bmp32(3, 2, qRgb(0x10, 0x80, 0xf0)));
        // The data source is called directly, without the lookup's size check, so a 3 × 2 image is
        // enough.
        const auto png = awaitTask(m_chain->dataSource->captureWindowPng(programId));
        QVERIFY(png.succeeded());
        // The capture request carries the program id as its argument.
        QCOMPARE(m_chain->channel->calls.last().argument, QVariant(programId));
        const QImage picture = QImage::fromData(*png.value, "PNG");
        QCOMPARE(picture.size(), QSize(3, 2));
        // Alpha must be 0xff: the zero fourth byte is read as padding, not as a transparent pixel.
        QCOMPARE(picture.pixelColor(2, 1), QColor(0x10, 0x80, 0xf0, 0xff));
        // The data source deletes the BMP once it has read it.
        QVERIFY(!QFile::exists(capturedFile()));
    }

    void listAnswers_data()
    {
        QTest::addColumn<QVariant>("reply");
        QTest::addColumn<QList<QVariantMap>>("expected");
        const QVariantMap app{{u"id"_s, programId}, {u"displayName"_s, u"Cabinet"_s}};
        // A null reply gives an empty list, not a failure.
        QTest::newRow("null") << QVariant() << QList<QVariantMap>();
        QTest::newRow("one") << QVariant(QVariantList{app}) << QList<QVariantMap>{app};
    }
    void listAnswers()
    {
        QFETCH(QVariant, reply);
        QFETCH(QList<QVariantMap>, expected);
        m_chain->channel->script(u"listRunningApps"_s,
                                 [reply](const QVariant &) { return ChannelReply::success(reply); });
        const auto listed = awaitTask(m_chain->dataSource->listRunningApps());
        QVERIFY(listed.succeeded());
        QCOMPARE(*listed.value, expected);
    }

    // The data source's own channel errors and the channel's errors, as the lookup logs them.
    void captureFailures_data()
    {
        // Each row supplies a function that scripts the channel on the test object, so rows can
        // differ in what is scripted, not only in values.
        QTest::addColumn<std::function<void(TestExternalSourceCaptureWithScriptedChannel &)>>("arrange");
        QTest::addColumn<QString>("failure"); // the start of its text form
        QTest::addColumn<QString>("logged");
        using Self = TestExternalSourceCaptureWithScriptedChannel;
        // Builds an arrange step that scripts the listing through captureGives and then scripts
        // captureWindowBmpToFile again with the row's reply.
        const auto replying = [](ChannelReply reply) {
            return [reply](Self &test) {
                test.captureGives({});
                test.m_chain->channel->script(u"captureWindowBmpToFile"_s,
                                              [reply](const QVariant &) { return reply; });
            };
        };
        // A success with no path and one with an empty path both give capture_bmp_failed.
        QTest::newRow("null path")
            << std::function(replying(ChannelReply::success({})))
            << u"PlatformException(capture_bmp_failed, No BMP file path returned, null)"_s
            << u"OCR capture PlatformException code=capture_bmp_failed"_s;
        QTest::newRow("empty path")
            << std::function(replying(ChannelReply::success(QString())))
            << u"PlatformException(capture_bmp_failed, No BMP file path returned, null)"_s
            << u"OCR capture PlatformException code=capture_bmp_failed"_s;
        // A path to no file is reported as undecodable, the same as a file that is not a BMP.
        QTest::newRow("missing file")
            << std::function(replying(ChannelReply::success(u"/nulle/part/txb1.bmp"_s)))
            << u"PlatformException(decode_bmp_failed, Cannot decode BMP, null)"_s
            << u"OCR capture PlatformException code=decode_bmp_failed"_s;
        QTest::newRow("not a BMP") << std::function([](Self &test) { test.captureGives("BM not really"); })
                                   << u"PlatformException(decode_bmp_failed, Cannot decode BMP, null)"_s
                                   << u"OCR capture PlatformException code=decode_bmp_failed"_s;
        // The channel's own code and message reach the caller unchanged. Only the text up to the
        // message is compared, leaving out the details after it.
        QTest::newRow("channel error travels unchanged")
            << std::function(replying(ChannelReply::error(u"gdi_failed"_s, u"BitBlt"_s, 5)))
            << u"PlatformException(gdi_failed, BitBlt, "_s
            << u"OCR capture PlatformException code=gdi_failed"_s;
        // Nothing is scripted, so the first call, listRunningApps, has no implementation. The
        // lookup then logs a generic capture error rather than a PlatformException code.
        QTest::newRow("no plug-in")
            << std::function([](Self &) {})
            << u"FormatException: No implementation found for method listRunningApps on "
               u"channel veltaro/external_source_capture"_s
            << u"OCR capture error"_s;
    }
    void captureFailures()
    {
        QFETCH(std::function<void(TestExternalSourceCaptureWithScriptedChannel &)>, arrange);
        QFETCH(QString, failure);
        QFETCH(QString, logged);
        // Called on the test object so the arrange step can reach its private chain.
        arrange(*this);
        const QString error = failureOf(matchPatient().execute({}));
        QVERIFY2(error.startsWith(failure), qPrintable(error));
        // Exactly one log line per failure, under the capture step.
        QCOMPARE(messages(), QStringList{logged});
        // Whatever the failure, no capture file is left behind.
        QVERIFY(!QFile::exists(capturedFile()));
    }

    void blankRecognitionIsNoText_data()
    {
        QTest::addColumn<QVariant>("text");
        // Whitespace only, an empty string and a null reply all count as no text.
        QTest::newRow("spaces") << QVariant(u"  \n \t"_s);
        QTest::newRow("empty") << QVariant(QString());
        QTest::newRow("null") << QVariant();
    }
    void blankRecognitionIsNoText()
    {
        QFETCH(QVariant, text);
        // 600 × 500 passes the size check at ratio 1.0, so the failure comes from recognition.
        captureGives(bmp32(600, 500, qRgb(255, 255, 255)));
        m_chain->channel->script(u"ocrText"_s,
                                 [text](const QVariant &) { return ChannelReply::success(text); });
        QCOMPARE(failureOf(matchPatient().execute({})),
                 u"CaptureOcrException: Aucun texte détecté par l'OCR."_s);
        // Blank recognition fails the lookup but is not logged.
        QCOMPARE(messages(), QStringList());
        // The cropped PNG stays in the folder even though no text came back.
        QVERIFY(QFile::exists(m_chain->folder.filePath(u"ext_capture.png"_s)));
    }

    void unwritableTemporaryFolder()
    {
        captureGives(bmp32(600, 500, qRgb(255, 255, 255)));
        // preferences.ini is a file, so a path under it cannot be opened for writing.
        m_temporaryFolder = m_chain->folder.filePath(u"preferences.ini"_s); // a file, not a folder
        // Syncing makes sure the preferences file exists on disk, so the path really is a file.
        m_chain->preferences->sync();
        const QString failure = failureOf(matchPatient().execute({}));
        // The failure text starts with the file-system error and ends with the path it tried.
        QVERIFY2(failure.startsWith(u"FileSystemException: Cannot open file"_s), qPrintable(failure));
        QVERIFY2(failure.endsWith(u", path = '%1/ext_capture.png'"_s.arg(m_temporaryFolder)),
                 qPrintable(failure));
        // Logged once, under the step that writes the temporary image.
        QCOMPARE(messages(), QStringList{u"OCR write temp image FileSystemException"_s});
    }

    // Bringing the window forward is a courtesy: whatever the channel answers, it does not fail.
    void activationNeverFails_data()
    {
        QTest::addColumn<ChannelReply>("reply");
        QTest::addColumn<QStringList>("warnings");
        // A successful reply logs nothing.
        QTest::newRow("done") << ChannelReply::success(true) << QStringList();
        QTest::newRow("error") << ChannelReply::error(u"x11_failed"_s, u"no window"_s)
                               << QStringList{
                                      u"ExternalSourceCapture activateApp PlatformException code=x11_failed "
                                      u"msg=no window"_s};
        // Both an error reply and a missing implementation become a single warning line, the error
        // one carrying its code and message.
        QTest::newRow("not implemented") << ChannelReply::notImplemented()
                                         << QStringList{u"No implementation found for method activateApp on "
                                                        u"channel veltaro/external_source_capture"_s};
    }
    void activationNeverFails()
    {
        QFETCH(ChannelReply, reply);
        QFETCH(QStringList, warnings);
        m_chain->channel->script(u"activateApp"_s, [reply](const QVariant &) { return reply; });
        // The task succeeds whatever the reply.
        QVERIFY(awaitTask(m_chain->repository->activateApp()).succeeded());
        QCOMPARE(m_chain->channel->methodsCalled(), QStringList{u"activateApp"_s});
        QCOMPARE(messages(), warnings);
        // Every line that activation logs must be at warning level.
        for (const auto &entry : m_chain->log->entries)
            QCOMPARE(entry.level, LogLevel::Warning);
    }
};

QTEST_GUILESS_MAIN(TestExternalSourceCaptureWithScriptedChannel)
#include "test_external_source_capture_with_scripted_channel.moc"
