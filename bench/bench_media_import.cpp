// The import of local files into a patient: 100 camera-size JPEG files (6 MB each, noise so that
// they weigh it) uploaded to the simulator through MediaController.importMediaFromFiles, one
// after the other as the client does, against a plain loopback copy of the same files: each read
// and sent to the simulator's upload route with a bare QNetworkAccessManager, one after the other.
// Prints both times, the megabytes a second and their ratio (goal: the import within 1.5 of the
// copy). Bounded: each half stops after 10 minutes. About a minute on two cores.
// Run: ninja -C build bench_media_import && source scripts/loopback-env && build/bench/bench_media_import

#include "bench_process.h"
#include "core/di/service_locator.h"
#include "core/state/state_scope.h"
#include "features/media/presentation/controllers/media_controller.h"
#include "features/patient/domain/usecases/create_patient_use_case.h"
#include "support/await_task.h"
#include "support/practice_registry.h"
#include "support/practice_sim_process.h"
#include "support/recording_log_repository.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QHttpMultiPart>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QUrlQuery>

#include <QCoroNetworkReply>

#include <chrono>
#include <cstdio>

namespace {

constexpr int kFiles = 100;
constexpr qint64 kFileBytes = 6 * 1000 * 1000;
const QString kNetwork = QStringLiteral("127.0.5");
constexpr auto kHalfLimit = std::chrono::minutes(10);

// A noisy picture compresses badly: a JPEG of it is padded after its end marker (which readers
// ignore) to exactly the camera size.
QByteArray cameraSizeJpeg()
{
    QImage image(2000, 1500, QImage::Format_RGB32);
    QRandomGenerator random(42);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = 0xff000000u | (random.generate() & 0x00ffffffu);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    if (bytes.size() > kFileBytes)
        return {}; // the picture would not be whole
    QByteArray padding(kFileBytes - bytes.size(), Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32 *>(padding.data()), padding.size() / 4);
    return bytes + padding;
}

QStringList writeFiles(const QString &folder)
{
    const QByteArray bytes = cameraSizeJpeg();
    if (bytes.isEmpty())
        return {};
    QStringList paths;
    for (int i = 1; i <= kFiles; ++i) {
        const QString path =
            QDir(folder).filePath(QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        paths.append(path);
    }
    return paths;
}

std::optional<PatientEntity> newPatient(const QString &name)
{
    const auto created = awaitTask(sl().get<CreatePatientUseCase>()->execute(
        QStringLiteral("Bench"), name, PracticeSimProcess::sampleUserId));
    return created.value;
}

// One file after the other: read it, post it as the form field "file", wait for the answer.
QCoro::Task<int> copyAll(const PracticeSimProcess &sim, const QString &patientId, const QStringList &paths)
{
    QNetworkAccessManager network;
    QUrl url(QStringLiteral("http://%1:32768/api/users/%2/patients/%3/medias")
                 .arg(sim.address(),
                      QString::fromUtf8(QUrl::toPercentEncoding(PracticeSimProcess::sampleUserId)),
                      QString::fromUtf8(QUrl::toPercentEncoding(patientId))));
    url.setQuery(QUrlQuery{{QStringLiteral("deviceId"), QStringLiteral("bench-copy")}});
    int copied = 0;
    for (const QString &path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QHttpMultiPart form(QHttpMultiPart::FormDataType);
        QHttpPart part;
        part.setHeader(
            QNetworkRequest::ContentDispositionHeader,
            QStringLiteral("form-data; name=\"file\"; filename=\"%1\"").arg(QFileInfo(path).fileName()));
        part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("image/jpeg"));
        part.setBody(file.readAll());
        form.append(part);
        QNetworkReply *reply = network.post(QNetworkRequest(url), &form);
        co_await reply;
        if (reply->error() == QNetworkReply::NoError)
            ++copied;
        reply->deleteLater();
    }
    co_return copied;
}

int run()
{
    PracticeSimProcess sim(PracticeSimProcess::Seed::sample, kNetwork, {QStringLiteral("--quiet")});
    if (!sim.isRunning()) {
        std::fprintf(stderr, "bench: the simulator did not start: %s\n", qPrintable(sim.errorText()));
        return 1;
    }
    if (!fillPracticeRegistry(sim, std::make_shared<RecordingLogRepository>()))
        return 1;
    QTemporaryDir folder;
    const QStringList paths = writeFiles(folder.path());
    const auto imported = newPatient(QStringLiteral("Import"));
    const auto copied = newPatient(QStringLiteral("Copie"));
    if (paths.size() != kFiles || !imported || !copied) {
        std::fprintf(stderr, "bench: could not prepare the files or the patients\n");
        return 1;
    }
    const double megabytes = double(kFiles) * kFileBytes / 1e6;
    std::printf("%d files of %.1f MB (%.0f MB) in %s\n", kFiles, kFileBytes / 1e6, megabytes,
                qPrintable(folder.path()));

    QElapsedTimer clock;
    clock.start();
    const auto copy = awaitTask(copyAll(sim, copied->id(), paths), kHalfLimit);
    const double copyMs = clock.elapsed();

    const auto controller = sl().get<MediaController>();
    clock.restart();
    const auto import =
        awaitTask(controller->importMediaFromFiles(paths, {}, *imported, *sl().get<StateScope>(),
                                                   PracticeSimProcess::sampleUserId),
                  kHalfLimit);
    const double importMs = clock.elapsed();

    if (!copy.succeeded() || !import.succeeded()) {
        std::fprintf(stderr, "bench: a half did not finish\n");
        return 1;
    }
    const int importedCount = import.value->importedCount();
    const double importRate = megabytes / (importMs / 1000);
    const double copyRate = megabytes / (copyMs / 1000);
    std::printf("import through importMediaFromFiles: %d/%d files, %.0f ms, %.1f MB/s, %d errors\n",
                importedCount, kFiles, importMs, importRate, int(import.value->errors().size()));
    std::printf("plain loopback copy (QNetworkAccessManager POST): %d/%d files, %.0f ms, %.1f MB/s\n",
                *copy.value, kFiles, copyMs, copyRate);
    std::printf("ratio import / copy: %.2f (goal: at most 1.5)\n", importMs / copyMs);
    sl().reset();
    return importedCount == kFiles && *copy.value == kFiles ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    useBenchHome(home);
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Veltaro"));
    setvbuf(stdout, nullptr, _IOLBF, 0);
    return run();
}
