/*
 * Tests the OCR method channel end to end: each test serves a TesseractOcrService on a fresh
 * MethodChannelRegistry, draws text pictures into a temporary folder, calls the channel's ocrText
 * or ocrBatch method and waits up to 60 seconds for the reply. init runs before every test and
 * serves with the model location taken from the system environment. missingModelIsAnErrorReply
 * serves a second time with an empty model folder. The checks cover recognised words, a null
 * result for a missing file, invalid_argument errors for badly shaped arguments, and the log
 * entries written when the model is absent.
 */
#include "host/method_channel_registry.h"
#include "host/tesseract_model_finder.h"
#include "host/tesseract_ocr_service.h"
#include "support/await_task.h"
#include "support/isolated_user_folders.h"
#include "support/recording_log_repository.h"
#include "support/text_picture.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

using veltaro::plugin_api::EncodableList;
using veltaro::plugin_api::EncodableMap;
using veltaro::plugin_api::EncodableValue;
using namespace Qt::StringLiterals;

namespace {

// A bare EncodableValue would make Qt probe std::variant's operator<, which its alternatives lack.
struct ArgumentRow
{
    // A default-built row holds a null value, which the "unknown method" and "batch not a map"
    // rows use as their argument.
    EncodableValue value;
};

// Builds the ocrBatch argument, a map whose "imagePaths" entry lists the files in the given order;
// an empty list still gives the map, holding an empty list.
EncodableValue paths(const QStringList &files)
{
    EncodableList list;
    for (const QString &file : files)
        list.push_back(file.toStdString());
    return EncodableMap{{"imagePaths", list}};
}

// Any non-string reply, a null one included, becomes "<null>", so failure messages show it and
// contains() checks on it fail.
QString textOf(const EncodableValue &value)
{
    const auto *text = std::get_if<std::string>(&value);
    return text ? QString::fromStdString(*text) : QStringLiteral("<null>");
}

} // namespace

Q_DECLARE_METATYPE(ArgumentRow)

class TestTesseractOcrService : public QObject
{
    Q_OBJECT

private:
    // One folder serves all tests of the object; pictures from earlier tests stay in it until the
    // object goes.
    QTemporaryDir m_folder;
    std::shared_ptr<RecordingLogRepository> m_log;
    std::shared_ptr<MethodChannelRegistry> m_registry;

    MethodReply invoke(const QString &method, const EncodableValue &argument)
    {
        return awaited(m_registry->invoke(TesseractOcrService::channelName(), method, argument),
                       std::chrono::seconds(60));
    }

    // Replaces both the log and the registry, so each call starts with an empty log and drops any
    // service served before.
    void serve(const TesseractModelFinder &finder)
    {
        m_log = std::make_shared<RecordingLogRepository>();
        m_registry = std::make_shared<MethodChannelRegistry>(m_log);
        TesseractOcrService::serve(std::make_shared<TesseractOcrService>(finder, 2, m_log), *m_registry);
    }

private Q_SLOTS:
    void init() { serve(TesseractModelFinder::fromEnvironment(QProcessEnvironment::systemEnvironment())); }

    void recognisesOnePicture_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("expectedLines");
        QTest::newRow("name with number")
            << QStringList{u"M. DUPONT Jean (12)"_s} << QStringList{u"M. DUPONT Jean (12)"_s};
        QTest::newRow("accents") << QStringList{u"Élodie FAURE"_s} << QStringList{u"Élodie FAURE"_s};
        QTest::newRow("two lines") << QStringList{u"DUPONT"_s, u"Jean"_s}
                                   << QStringList{u"DUPONT"_s, u"Jean"_s};
        QTest::newRow("date") << QStringList{u"15/12/2026"_s} << QStringList{u"15/12/2026"_s};
        QTest::newRow("blank") << QStringList{} << QStringList{};
    }
    void recognisesOnePicture()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, expectedLines);
        // The row's data tag doubles as the picture's file name, so each row writes its own file.
        const QString file = writeTextPicture(m_folder, QString::fromLatin1(QTest::currentDataTag()), lines);
        const MethodReply reply = invoke(u"ocrText"_s, EncodableMap{{"imagePath", file.toStdString()}});
        QVERIFY2(reply.isSuccess(), qPrintable(reply.toString()));
        const QString text = textOf(reply.value());
        // One recognised line per drawn line, each holding the drawn words: Tesseract may read a
        // bracket or a full stop differently, never the words of a clean rendering.
        const QStringList got = text.isEmpty() ? QStringList{} : text.split(QLatin1Char('\n'));
        // Splitting an empty string yields one empty entry; the isEmpty check above makes the
        // "blank" row compare zero lines with zero.
        QCOMPARE(got.size(), expectedLines.size());
        for (int i = 0; i < got.size(); ++i) {
            // No recognised line may keep leading or trailing whitespace.
            QCOMPARE(got[i], got[i].trimmed());
            // Only words longer than two characters that do not start with '(' are required. For
            // "M. DUPONT Jean (12)" that means DUPONT and Jean, while "M." and "(12)" are skipped;
            // "15/12/2026" is checked whole.
            for (const QString &word : expectedLines[i].split(QLatin1Char(' ')))
                if (word.size() > 2 && !word.startsWith(QLatin1Char('(')))
                    QVERIFY2(got[i].contains(word), qPrintable(got[i] + u" lacks "_s + word));
        }
    }

    void batchAnswersEachPathInOrder()
    {
        const QStringList names{u"Élodie FAURE"_s, u"DUPONT Jean"_s, u"Marc MARTIN"_s, u"Sophie DURAND"_s};
        QStringList files;
        for (const QString &name : names)
            files << writeTextPicture(m_folder, u"batch "_s + name, {name});
        const QString missing = m_folder.filePath(u"absente.png"_s);
        // With the missing file at index 2 there are five paths: two names, the missing file, then
        // the last two names.
        files.insert(2, missing);
        const MethodReply reply = invoke(u"ocrBatch"_s, paths(files));
        QVERIFY2(reply.isSuccess(), qPrintable(reply.toString()));
        const auto &results = std::get<EncodableList>(reply.value());
        QCOMPARE(results.size(), std::size_t(files.size()));
        for (int i = 0; i < files.size(); ++i) {
            const auto &entry = std::get<EncodableMap>(results[std::size_t(i)]);
            QCOMPARE(entry.at("path"), EncodableValue(files[i].toStdString()));
            if (files[i] == missing) {
                // A missing file yields a null text in its own entry while the rest of the batch
                // is still answered.
                QVERIFY(entry.at("text").isNull());
                continue;
            }
            // Skips over the missing file's slot; for example i = 3 maps to names[2], "Marc
            // MARTIN".
            const QString name = names[i < 2 ? i : i - 1];
            for (const QString &word : name.split(QLatin1Char(' ')))
                QVERIFY2(textOf(entry.at("text")).contains(word), qPrintable(textOf(entry.at("text"))));
        }
        // An empty batch is a success holding an empty list, not an error.
        const MethodReply empty = invoke(u"ocrBatch"_s, paths({}));
        QCOMPARE(empty, MethodReply::success(EncodableList{}));
    }

    void missingFileGivesNull()
    {
        const MethodReply reply = invoke(
            u"ocrText"_s, EncodableMap{{"imagePath", m_folder.filePath(u"absente.png"_s).toStdString()}});
        // A single missing file is a success with a null value, not an error reply.
        QCOMPARE(reply, MethodReply::success(EncodableValue()));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<ArgumentRow>("argument");
        QTest::addColumn<QString>("code");
        // An empty code marks the row that expects a not-implemented reply instead of an error.
        QTest::newRow("unknown method") << u"ocrPdf"_s << ArgumentRow{} << QString();
        QTest::newRow("path not text")
            << u"ocrText"_s << ArgumentRow{EncodableMap{{"imagePath", 12}}} << u"invalid_argument"_s;
        QTest::newRow("no path") << u"ocrText"_s << ArgumentRow{EncodableMap{}} << u"invalid_argument"_s;
        QTest::newRow("batch of numbers")
            << u"ocrBatch"_s << ArgumentRow{EncodableMap{{"imagePaths", EncodableList{1}}}}
            << u"invalid_argument"_s;
        QTest::newRow("batch not a map") << u"ocrBatch"_s << ArgumentRow{} << u"invalid_argument"_s;
    }
    void refusals()
    {
        QFETCH(QString, method);
        QFETCH(ArgumentRow, argument);
        QFETCH(QString, code);
        const MethodReply reply = invoke(method, argument.value);
        if (code.isEmpty()) {
            QVERIFY(reply.isNotImplemented());
            return;
        }
        QVERIFY(reply.isError());
        QCOMPARE(reply.errorCode(), code);
        // Every invalid_argument message must start with the same French prefix.
        QVERIFY(reply.errorMessage().startsWith(u"Argument invalide"_s));
    }

    void missingModelIsAnErrorReply()
    {
        // An empty folder as TESSDATA_PREFIX leaves the finder with no model to find.
        const QTemporaryDir empty;
        QProcessEnvironment environment;
        environment.insert(u"TESSDATA_PREFIX"_s, empty.path());
        // The fresh log from serve holds only this test's entries.
        serve(TesseractModelFinder::fromEnvironment(environment));
        const QString file = writeTextPicture(m_folder, u"model"_s, {u"DUPONT"_s});
        for (const auto &[method, argument] :
             {std::pair{u"ocrText"_s, EncodableValue(EncodableMap{{"imagePath", file.toStdString()}})},
              std::pair{u"ocrBatch"_s, paths({file})}}) {
            const MethodReply reply = invoke(method, argument);
            QCOMPARE(reply, MethodReply::error(
                                u"ocr_model_missing"_s,
                                u"Le modèle de reconnaissance du texte (français) est introuvable."_s));
        }
        // One entry per failed call, two in all, and the first names the folder that was searched.
        QCOMPARE(m_log->entries.size(), 2);
        QVERIFY(m_log->entries.first().message.contains(empty.path()));
    }
};

VELTARO_TEST_MAIN(TestTesseractOcrService)
#include "test_tesseract_ocr_service.moc"
