// Text recognition of one separator-like picture and of a batch of 20 through the "veltaro/ocr"
// channel, against Tesseract driven directly on the same files with one warm engine on one thread.
#include "bench_process.h"
#include "core/log/i_log_repository.h"
#include "host/method_channel_registry.h"
#include "host/open_mp_thread_limit.h"
#include "host/tesseract_model_finder.h"
#include "host/tesseract_ocr_service.h"
#include "support/await_task.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <tesseract/baseapi.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using veltaro::plugin_api::EncodableList;
using veltaro::plugin_api::EncodableMap;

namespace {

// Log repository that drops every record, given to both the channel registry and the OCR service
// so logging adds nothing to the timed calls; both of its coroutines finish at once.
class SilentLog final : public ILogRepository
{
public:
    QCoro::Task<> openLogsFolder() override { co_return; }
    QCoro::Task<> openLatestLogFile() override { co_return; }

protected:
    void record(LogLevel, const QString &, const std::exception *, const StackTrace &) override {}
};

// A split trigger as a capture crop shows it: a name label on a light background.
QString writeSeparator(const QTemporaryDir &folder, int index)
{
    QImage picture(900, 200, QImage::Format_RGB32);
    picture.fill(QColor(245, 245, 240));
    QPainter painter(&picture);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(56);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The text's baseline sits at x 40, y 120 of the 200-pixel-high picture; the label is numbered
    // from 1, so picture 0 reads "(1)", and each of the 20 files carries different text.
    painter.drawText(40, 120, QStringLiteral("M. DUPONT Jean (%1)").arg(index + 1));
    painter.end();
    const QString path = folder.filePath(QStringLiteral("separator-%1.png").arg(index));
    picture.save(path);
    return path;
}

// Reference recognition on an engine that is already initialised: the file is read and turned into
// 8-bit grey, so one byte per pixel is passed, and bytesPerLine is given as the row stride because
// Qt rows may be padded. The text is freed unread, since only the time counts, and Clear drops the
// image and results so the next call starts from nothing.
void directRecognition(tesseract::TessBaseAPI &engine, const QString &path)
{
    const QImage grey = QImage(path).convertToFormat(QImage::Format_Grayscale8);
    engine.SetImage(grey.constBits(), grey.width(), grey.height(), 1, int(grey.bytesPerLine()));
    engine.SetSourceResolution(300);
    delete[] engine.GetUTF8Text();
    engine.Clear();
}

} // namespace

// The thread limit is applied before the application exists, then the model is checked, 20
// pictures are written, the channel's pool is warmed, the direct engine is warmed, and only then
// is anything timed.
int main(int argc, char **argv)
{
    // As the client does: the channel's engines and the reference alike, one OpenMP thread each.
    OpenMpThreadLimit::applyByRestarting(argv);
    QGuiApplication application(argc, argv);
    const TesseractModelFinder finder =
        TesseractModelFinder::fromEnvironment(QProcessEnvironment::systemEnvironment());
    if (!finder.find()) {
        std::fprintf(stderr, "The French model is missing\n");
        return 1;
    }
    // The folder and every picture in it are removed when main returns.
    QTemporaryDir folder;
    QStringList files;
    EncodableList batch;
    for (int i = 0; i < 20; ++i) {
        files << writeSeparator(folder, i);
        batch.push_back(files.last().toStdString());
    }

    MethodChannelRegistry registry(std::make_shared<SilentLog>());
    // The pool gets one engine per core while the reference has a single engine on one thread, so
    // the batch is expected to beat it and a single picture only to come close.
    const int engines = QThread::idealThreadCount();
    TesseractOcrService::serve(
        std::make_shared<TesseractOcrService>(finder, engines, std::make_shared<SilentLog>()), registry);
    // Awaits a channel call for up to two minutes; a failure only prints a line and the timing
    // goes on.
    const auto call = [&registry](const char *method, MethodReply::Value argument) {
        const auto outcome = awaitTask(
            registry.invoke(TesseractOcrService::channelName(), QString::fromLatin1(method), argument),
            std::chrono::minutes(2));
        if (!outcome.succeeded() || !outcome.value->isSuccess())
            std::fprintf(stderr, "%s failed\n", method);
    };
    const EncodableMap one{{"imagePath", files.first().toStdString()}};
    // Warm: every engine of the pool loaded before anything is timed.
    call("ocrBatch", EncodableMap{{"imagePaths", batch}});

    tesseract::TessBaseAPI engine;
    // The model folder comes from the finder checked above; the language is French.
    engine.Init(finder.find()->toUtf8().constData(), "fra", tesseract::OEM_DEFAULT);
    engine.SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
    // An untimed first recognition, so that first-use costs stay out of the medians.
    directRecognition(engine, files.first());

    // 31 runs in turn, so each median is the 16th of its sorted times.
    const auto [channelOne, directOne] = interleavedMedianMilliseconds(
        31, [&] { call("ocrText", one); }, [&] { directRecognition(engine, files.first()); });
    // Only 7 runs here, since each direct run recognises all 20 files one after another on the
    // same engine.
    const auto [channelBatch, directBatch] = interleavedMedianMilliseconds(
        7,
        [&] {
            call("ocrBatch", EncodableMap{{"imagePaths", batch}});
        },
        [&] {
            for (const QString &file : files)
                directRecognition(engine, file);
        });
    std::printf("engines: %d\n", engines);
    // Ratios of medians; for example 55 ms through the channel against 50 ms direct gives 1.10,
    // within the 1.2 goal.
    std::printf("one picture:  channel %.1f ms, direct %.1f ms, ratio %.2f (goal <= 1.2)\n", channelOne,
                directOne, channelOne / directOne);
    std::printf("batch of 20:  channel %.1f ms, direct one thread %.1f ms, ratio %.2f (goal < 1)\n",
                channelBatch, directBatch, channelBatch / directBatch);
    return 0;
}
