/*
 * Runs the recognition data source and use cases against the real Tesseract service registered on
 * an in-process method channel registry, with pictures of text written into a temporary folder.
 * connect() builds a fresh registry, client log and data source with no channel on it; serve()
 * also registers the service, and init() calls serve before each test, so tests wanting a bare or
 * hand-made channel call connect() again to throw that away. The registry and service share
 * m_hostLog for the whole run, while m_log, renewed on each connect, is the data source's log that
 * tests check.
 */
#include "features/ocr/data/datasources/win_ocr_data_source_impl.h"
#include "features/ocr/data/repositories/ocr_repository_impl.h"
#include "features/ocr/domain/usecases/clean_ocr_text_for_patient_name_use_case.h"
#include "features/ocr/domain/usecases/get_raw_ocr_text_use_case.h"
#include "host/host_method_channel_invoker.h"
#include "host/method_channel_registry.h"
#include "host/tesseract_model_finder.h"
#include "host/tesseract_ocr_service.h"
#include "support/await_task.h"
#include "support/isolated_user_folders.h"
#include "support/recording_log_repository.h"
#include "support/text_picture.h"

#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using veltaro::plugin_api::EncodableList;
using veltaro::plugin_api::EncodableMap;

namespace {

// Collects the logged messages in the order they were recorded.
QStringList messagesOf(const RecordingLogRepository &log)
{
    QStringList messages;
    for (const auto &entry : log.entries)
        messages << entry.message;
    return messages;
}

} // namespace

// The data source and the use cases over the host's real recognition channel, as the client
// wires them: only the pictures are made up.
class TestOcrDataOverHostChannel : public QObject
{
    Q_OBJECT

private:
    // One folder for the whole test case, so pictures from earlier tests stay in it.
    QTemporaryDir m_folder;
    std::shared_ptr<RecordingLogRepository> m_hostLog = std::make_shared<RecordingLogRepository>();
    std::shared_ptr<RecordingLogRepository> m_log;
    std::shared_ptr<MethodChannelRegistry> m_registry;
    std::shared_ptr<WinOcrDataSourceImpl> m_dataSource;

    // A registry that serves nothing until a test adds a channel to it.
    void connect()
    {
        m_log = std::make_shared<RecordingLogRepository>();
        m_registry = std::make_shared<MethodChannelRegistry>(m_hostLog);
        m_dataSource = std::make_shared<WinOcrDataSourceImpl>(
            std::make_shared<HostMethodChannelInvoker>(m_registry), m_log);
    }

    void serve(const TesseractModelFinder &finder)
    {
        connect();
        TesseractOcrService::serve(std::make_shared<TesseractOcrService>(finder, 2, m_hostLog), *m_registry);
    }

    QString picture(const QString &name, const QStringList &lines)
    {
        // Writes a picture of the given lines into the folder and gives back its path.
        return writeTextPicture(m_folder, name, lines);
    }

private Q_SLOTS:
    // Runs before every test; the model is looked up from the real environment, so reading tests
    // need it installed.
    void init() { serve(TesseractModelFinder::fromEnvironment(QProcessEnvironment::systemEnvironment())); }

    void readsOnePicture()
    {
        const auto text = awaited(m_dataSource->getRawOcrText(picture(u"one"_s, {u"DUPONT Jean"_s})));
        QVERIFY(text);
        QVERIFY2(text->contains(u"DUPONT"_s) && text->contains(u"Jean"_s), qPrintable(*text));
        // A successful read leaves nothing in the data source's log.
        QVERIFY(m_log->entries.isEmpty());
    }

    void batchAnswersEachPathInOrder()
    {
        const QStringList names{u"Sophie DURAND"_s, u"DUPONT Jean"_s, u"Marc MARTIN"_s};
        QStringList files;
        for (const QString &name : names)
            files << picture(name, {name});
        const QString missing = m_folder.filePath(u"absente.png"_s);
        // A path with no file, put at index 1, between real pictures.
        files.insert(1, missing);
        const QList<OcrResultModel> results = awaited(m_dataSource->getRawOcrTextForImages(files));
        QCOMPARE(results.size(), files.size());
        for (int i = 0; i < files.size(); ++i) {
            QCOMPARE(results[i].path(), files[i]);
            if (files[i] == missing) {
                // A missing file comes back as a result with no text, not as an error.
                QCOMPARE(results[i].text(), std::nullopt);
                continue;
            }
            const QString text = results[i].text().value_or(QString());
            // Files after the inserted one are shifted by one against names: i = 0 checks
            // names[0], i = 2 checks names[1], "DUPONT Jean".
            for (const QString &word : names[i < 1 ? i : i - 1].split(QLatin1Char(' ')))
                QVERIFY2(text.contains(word), qPrintable(text));
        }
    }

    // No channel is served: a call would come back as an error and be logged.
    void emptyInputCallsNothing()
    {
        connect();
        // An empty path and an empty list return without calling; an empty log proves no call was
        // made, because a call would log unknown_channel.
        QCOMPARE(awaited(m_dataSource->getRawOcrText(QString())), std::nullopt);
        QCOMPARE(awaited(m_dataSource->getRawOcrTextForImages({})), QList<OcrResultModel>{});
        QCOMPARE(messagesOf(*m_log), QStringList{});
        // A real path does call, finds no channel and logs exactly one error.
        QCOMPARE(awaited(m_dataSource->getRawOcrText(u"/nulle/part.png"_s)), std::nullopt);
        QCOMPARE(m_log->entries.size(), 1);
        QVERIFY(m_log->entries[0].message.startsWith(
            u"WinOcrDataSource single PlatformException code=unknown_channel msg="_s));
    }

    void missingModelIsLoggedAndReadsAsNothing()
    {
        // An empty folder as the model folder, so the service finds no model.
        const QTemporaryDir empty;
        QProcessEnvironment environment;
        environment.insert(u"TESSDATA_PREFIX"_s, empty.path());
        serve(TesseractModelFinder::fromEnvironment(environment));
        const QString file = picture(u"model"_s, {u"DUPONT"_s});
        QCOMPARE(awaited(m_dataSource->getRawOcrText(file)), std::nullopt);
        // The batch fails as a whole and returns an empty list, not one empty result per path.
        QCOMPARE(awaited(m_dataSource->getRawOcrTextForImages({file})), QList<OcrResultModel>{});
        const QString message = u"Le modèle de reconnaissance du texte (français) est introuvable."_s;
        QCOMPARE(messagesOf(*m_log),
                 (QStringList{
                     u"WinOcrDataSource single PlatformException code=ocr_model_missing msg="_s + message,
                     u"WinOcrDataSource batch PlatformException code=ocr_model_missing msg="_s + message}));
        // The missing model is logged at error level.
        QCOMPARE(m_log->entries[0].level, LogLevel::Error);
    }

    // Replies the channel must not give: the data source logs them and reads nothing.
    void strayRepliesAreUnexpectedErrors_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("reply");
        // "number" answers a plain number, "none" not implemented, "bad entry" an entry whose path
        // is a number, "bad text" one whose text is a number.
        QTest::newRow("text not text") << u"ocrText"_s << u"number"_s;
        QTest::newRow("text not implemented") << u"ocrText"_s << u"none"_s;
        QTest::newRow("batch not a list") << u"ocrBatch"_s << u"number"_s;
        QTest::newRow("batch path not text") << u"ocrBatch"_s << u"bad entry"_s;
        QTest::newRow("batch text a number") << u"ocrBatch"_s << u"bad text"_s;
        QTest::newRow("batch not implemented") << u"ocrBatch"_s << u"none"_s;
    }
    void strayRepliesAreUnexpectedErrors()
    {
        QFETCH(QString, method);
        QFETCH(QString, reply);
        connect();
        m_registry->addNative(
            WinOcrDataSourceImpl::channelName(),
            [reply](QString, MethodReply::Value) -> QCoro::Task<MethodReply> {
                if (reply == u"number"_s)
                    co_return MethodReply::success(12);
                if (reply == u"bad entry"_s)
                    co_return MethodReply::success(EncodableList{EncodableMap{{"path", 3}}});
                if (reply == u"bad text"_s)
                    co_return MethodReply::success(
                        EncodableList{EncodableMap{{"path", "a.png"}, {"text", 3}}});
                // "none", and any unknown reply kind, ends here.
                co_return MethodReply::notImplemented();
            });
        if (method == u"ocrText"_s) {
            QCOMPARE(awaited(m_dataSource->getRawOcrText(u"a.png"_s)), std::nullopt);
            QCOMPARE(messagesOf(*m_log), QStringList{u"WinOcrDataSource single unexpected error"_s});
        } else {
            QCOMPARE(awaited(m_dataSource->getRawOcrTextForImages({u"a.png"_s})), QList<OcrResultModel>{});
            QCOMPARE(messagesOf(*m_log), QStringList{u"WinOcrDataSource batch unexpected error"_s});
        }
        // Each unexpected error also records the error itself, not only the message.
        QVERIFY(!m_log->entries[0].error.isEmpty());
    }

    void nullRepliesReadAsNothing()
    {
        connect();
        m_registry->addNative(WinOcrDataSourceImpl::channelName(),
                              [](QString, MethodReply::Value) -> QCoro::Task<MethodReply> {
                                  // A success carrying no value reads as no text, and is not
                                  // logged.
                                  co_return MethodReply::success({});
                              });
        QCOMPARE(awaited(m_dataSource->getRawOcrText(u"a.png"_s)), std::nullopt);
        QCOMPARE(awaited(m_dataSource->getRawOcrTextForImages({u"a.png"_s})), QList<OcrResultModel>{});
        QCOMPARE(messagesOf(*m_log), QStringList{});
    }

    void useCasesReadNameHints()
    {
        // The repository over the data source that init served.
        const auto repository = std::make_shared<OcrRepositoryImpl>(m_dataSource);
        const QString name = picture(u"name"_s, {u"M. DUPONT Jean (12)"_s});
        const QString date = picture(u"date"_s, {u"15/12/2026"_s});
        const CleanOcrTextForPatientNameUseCase cleaning(repository);
        // Cleaning drops the civility "M." and the counter "(12)", keeping the name.
        QCOMPARE(awaited(cleaning.execute(name)), std::optional<QString>(u"DUPONT Jean"_s));
        // A line holding only a date gives no name.
        QCOMPARE(awaited(cleaning.execute(date)), std::nullopt);
        // The batch keeps the input order and gives no name for the date picture.
        QCOMPARE(awaited(cleaning.executeBatch({name, date})),
                 (QList<OcrResultEntity>{OcrResultEntity(name, u"DUPONT Jean"_s),
                                         OcrResultEntity(date, std::nullopt)}));
        // The raw use case returns the recognised text without cleaning.
        const auto raw = awaited(GetRawOcrTextUseCase(repository).execute(name));
        QVERIFY(raw);
        QVERIFY2(raw->contains(u"DUPONT Jean"_s), qPrintable(*raw));
    }
};

VELTARO_TEST_MAIN(TestOcrDataOverHostChannel)
#include "test_ocr_data_over_host_channel.moc"
