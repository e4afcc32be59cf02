// The live import of camera photographs, with a patient's page open: the real media sync manager
// (a pass, a second's pause, the next pass) against the simulator's capture gateway, the practice
// server and the picture grid. Measures:
//   1. single shots: 50 times one picture, from the simulator taking it (its timestamp) and from
//      the control route's answer to its thumbnail first painted in the grid (goal: median under
//      1.5 s, the pacing of the passes dominating);
//   2. a burst of 50 pictures of 6 MB: from the control route's answer to all 50 on the server,
//      deleted from the gateway and in the painted grid, in bytes per second, next to a bare
//      loopback copy of the same bytes between two threads (the transport floor).
// Bounded: each shot waits 20 s at most, the burst 120 s. About two minutes in all.
// Run: ninja -C build bench_live_import && source scripts/loopback-env && build/bench/bench_live_import

#include "bench_process.h"
#include "core/di/service_locator.h"
#include "core/images/picture_loader.h"
#include "core/presentation/routes/navigator.h"
#include "core/state/state_scope.h"
#include "features/gateway/application/gateway_session_host_service.h"
#include "features/home/presentation/home_page.h"
#include "features/home/presentation/pages/patient_detail_page.h"
#include "features/live_import/application/gateway_media_sync_application_service.h"
#include "features/live_import/application/gateway_media_sync_manager.h"
#include "features/media/application/providers/media_list_notifier_provider.h"
#include "features/media/presentation/widgets/media_grid_view.h"
#include "features/media/presentation/widgets/media_list_section.h"
#include "features/patient/application/patient_current_controller.h"
#include "features/patient/application/providers/patient_list_notifier_provider.h"
#include "support/practice_gateway_controls.h"
#include "support/practice_registry.h"
#include "support/practice_sim_process.h"
#include "support/recording_log_repository.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QJsonArray>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <future>

namespace {

// A network of its own: the simulator takes an address other than .1, where its gateway listens.
const QString kNetwork = QStringLiteral("127.0.98");
// The simulator's gateway listens here, and the client's gateway session is pointed here in
// prepare.
const QString kGatewayAddress = QStringLiteral("127.0.98.1");
// The bare copy uses its own address in the same loopback network, so the transport floor stays on
// loopback.
const QHostAddress kCopyAddress(QStringLiteral("127.0.98.250"));
constexpr int kShots = 50;
constexpr int kShotWaitMs = 20000;
constexpr int kBurst = 50;
// 6,000,000 bytes per picture, or 300 MB for the 50 of the burst.
constexpr qint64 kBurstBytes = 6 * 1000 * 1000;
constexpr int kBurstWaitMs = 120000;

// Epoch milliseconds, so the results can be subtracted from the simulator's picture timestamps.
qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Waits out the full duration through waitUntil, with a condition that never holds.
void pause(int milliseconds)
{
    waitUntil([] { return false; }, milliseconds);
}

// Nearest rank on a sorted copy, at index floor(p/100 × n) clamped to n − 1. With 50 values, p 50
// gives index 25, p 90 gives 45, and p 100 gives 50, clamped to 49 (the worst). An empty list
// gives 0.
double percentile(QList<double> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(std::min<qsizetype>(values.size() - 1, qsizetype(p / 100.0 * double(values.size()))));
}

// Runs the watched object's own handling of an event inside the filter, so that the moment it
// ended can be read.
class AfterEventProbe final : public QObject
{
public:
    AfterEventProbe(QObject *watched, QEvent::Type type, std::function<void()> done)
        : m_type(type)
        , m_done(std::move(done))
    {
        watched->installEventFilter(this);
    }

protected:
    // A matching event is sent again to the watched object with m_inside set, so the nested
    // delivery passes this filter and reaches the object's own handler. Once that returns, m_done
    // runs, and returning true stops the original delivery, so the handler runs once.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != m_type || m_inside)
            return false;
        m_inside = true;
        QCoreApplication::sendEvent(watched, event);
        m_inside = false;
        m_done();
        return true;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_done;
    bool m_inside = false;
};

// The floor: `count` files of `bytes` through one bare loopback connection, the receiver and the
// sender each on a thread of their own. Milliseconds from the first byte sent to the last one
// read; -1 when the copy did not go through.
double loopbackCopyMs(int count, qint64 bytes)
{
    // A qint64 product: 50 × 6,000,000 = 300,000,000 bytes expected.
    const qint64 total = count * bytes;
    // The promise hands the listening port from the receiver thread to this one; 0 means listen
    // failed.
    std::promise<quint16> port;
    std::future<quint16> portReady = port.get_future();
    std::atomic<qint64> received = 0;
    QElapsedTimer clock;
    std::atomic<qint64> doneNs = -1;
    std::unique_ptr<QThread> receiver(QThread::create([&] {
        QTcpServer server;
        if (!server.listen(kCopyAddress)) {
            port.set_value(0);
            return;
        }
        port.set_value(server.serverPort());
        if (!server.waitForNewConnection(10000))
            return;
        std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
        // The receiver reads in 1 MiB chunks until the total has arrived or 10 s pass without
        // data. doneNs is stamped either way, and the -1 result comes from the final check on
        // received.
        QByteArray chunk(1 << 20, Qt::Uninitialized);
        while (received < total && socket->waitForReadyRead(10000)) {
            while (socket->bytesAvailable() > 0)
                received += socket->read(chunk.data(), chunk.size());
        }
        doneNs = clock.nsecsElapsed();
    }));
    receiver->start();
    const quint16 listening = portReady.get();
    if (listening == 0) {
        receiver->wait();
        return -1;
    }
    std::unique_ptr<QThread> sender(QThread::create([&] {
        QTcpSocket socket;
        socket.connectToHost(kCopyAddress, listening);
        if (!socket.waitForConnected(10000))
            return;
        const QByteArray file(bytes, 'x');
        // The clock starts only once the connection exists, so connecting is outside the floor.
        // Each file is flushed fully before the next write.
        clock.start();
        for (int i = 0; i < count; ++i) {
            socket.write(file);
            while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(10000)) {
            }
        }
        // The sender waits for the receiver before its socket is destroyed, so the connection
        // stays open until every byte has been read.
        receiver->wait();
    }));
    sender->start();
    sender->wait();
    receiver->wait();
    return received == total && doneNs >= 0 ? doneNs / 1e6 : -1;
}

// run calls prepare and openPatient, starts the sync manager, then runs singleShots and, only if
// that succeeds, burst. The list and paint callbacks feed the maps that both measurements read.
class Bench
{
public:
    int run();

private:
    bool prepare();
    bool openPatient();
    bool singleShots();
    bool burst();
    void onListChanged();
    void onGridPainted();
    QJsonArray take(const QJsonObject &body);
    void print() const;

    std::unique_ptr<PracticeSimProcess> m_sim;
    std::unique_ptr<PracticeGatewayControls> m_controls;
    std::unique_ptr<Navigator> m_navigator;
    std::unique_ptr<AfterEventProbe> m_gridProbe;
    std::unique_ptr<GatewayMediaSyncManager> m_manager;
    std::shared_ptr<MediaListNotifier> m_list;
    // Context object of the list connection, so the connection ends with the Bench.
    QObject m_context;
    MediaGridView *m_grid = nullptr;
    QString m_patientId;
    QSet<QString> m_known;
    // New media in the list, waiting for their thumbnail's first paint: id -> when listed (ms).
    QHash<QString, qint64> m_unpainted;
    // Painted thumbnails of the new media: id -> when (ms).
    QHash<QString, qint64> m_painted;
    // m_lastListed is when a list change last brought a new id; m_lastPaint is when a grid paint
    // last finished.
    qint64 m_lastListed = 0;
    qint64 m_lastPaint = 0;

    QList<double> m_fromTakenMs;
    QList<double> m_fromAnswerMs;
    QList<double> m_listedMs;
    int m_shotsMissed = 0;

    double m_burstCallMs = 0;
    // -1 means the burst did not reach that stage before its wait ran out.
    double m_burstListedMs = -1;
    double m_burstDeletedMs = -1;
    double m_burstShownMs = -1;
    qint64 m_burstBytes = 0;
    int m_burstListed = 0;
    int m_burstThumbnails = 0;
    int m_serverAdded = 0;
    double m_copyMs = -1;
};

bool Bench::prepare()
{
    m_sim = std::make_unique<PracticeSimProcess>(
        PracticeSimProcess::Seed::sample, kNetwork,
        QStringList{QStringLiteral("--quiet"), QStringLiteral("--gateway"), kGatewayAddress});
    if (!m_sim->isRunning()) {
        std::fprintf(stderr, "bench: the simulator did not start: %s\n", qPrintable(m_sim->errorText()));
        return false;
    }
    m_controls =
        std::make_unique<PracticeGatewayControls>(*m_sim, kGatewayAddress, PracticeSimProcess::sampleUserId);
    // A failed registry fill ends preparation without a message of its own.
    if (!fillPracticeRegistry(*m_sim, std::make_shared<RecordingLogRepository>()))
        return false;
    // Points the client's gateway session at the simulator's gateway.
    sl().get<GatewaySessionHostService>()->setHostOverride(kGatewayAddress);
    return true;
}

bool Bench::openPatient()
{
    StateScope &scope = *sl().get<StateScope>();
    m_navigator = std::make_unique<Navigator>();
    Navigator::setRoot(m_navigator.get());
    m_navigator->resize(1280, 800);
    static_cast<QWidget *>(m_navigator.get())->show();
    m_navigator->push(new HomePage(PracticeSimProcess::sampleUserId));
    const auto patients = scope.read(patientListNotifierProvider());
    if (!waitUntil([&] { return patients->state().hasData() && !patients->state().value().isEmpty(); },
                   30000)) {
        std::fprintf(stderr, "bench: the patient list did not load\n");
        return false;
    }
    const PatientEntity patient = patients->state().value().first();
    m_patientId = patient.id();
    m_list = scope.read(mediaListNotifierProvider(), m_patientId);
    auto *page = new PatientDetailPage(patient);
    m_navigator->push(page);
    m_grid = page->findChild<MediaListSection *>()->grid();
    // The probe makes onGridPainted run after each viewport paint has finished, so m_lastPaint is
    // the end of a paint.
    m_gridProbe =
        std::make_unique<AfterEventProbe>(m_grid->viewport(), QEvent::Paint, [this] { onGridPainted(); });
    const auto controller = sl().get<PatientCurrentController>();
    // Waits up to 30 s until the controller reports this patient as current, its media list has
    // data and at least one grid paint has finished.
    const bool shown = waitUntil(
        [&] {
            const auto current = controller->getCurrentPatient(scope);
            return current && current->id() == m_patientId && m_list->state().hasData() && m_lastPaint > 0;
        },
        30000);
    if (!shown) {
        std::fprintf(stderr, "bench: the patient's pictures did not show\n");
        return false;
    }
    // Existing media are seeded into m_known before the connection is made, so only later
    // additions count as new.
    for (const MediaEntity &media : m_list->state().value())
        m_known.insert(media.id());
    QObject::connect(m_list.get(), &StateHolder::changed, &m_context, [this] { onListChanged(); });
    return true;
}

void Bench::onListChanged()
{
    const qint64 now = nowMs();
    // Each unseen id is stamped with this change's time. Ids that leave the list stay in m_known,
    // so they are never counted twice.
    for (const MediaEntity &media : m_list->state().valueOr({})) {
        if (!m_known.contains(media.id())) {
            m_known.insert(media.id());
            m_unpainted.insert(media.id(), now);
            m_lastListed = now;
        }
    }
}

void Bench::onGridPainted()
{
    const qint64 now = nowMs();
    m_lastPaint = now;
    for (auto it = m_unpainted.begin(); it != m_unpainted.end();) {
        // A positive fade progress is taken as the thumbnail's first paint. The entry moves to
        // m_painted with this paint's time, and erase returns the next iterator.
        if (m_grid->fadeProgress(it.key()) > 0) {
            m_painted.insert(it.key(), now);
            it = m_unpainted.erase(it);
        } else {
            ++it;
        }
    }
}

QJsonArray Bench::take(const QJsonObject &body)
{
    const PracticeGatewayControls::Answer answer =
        m_controls->call("POST", m_controls->practiceUrl(QStringLiteral("/sim/gateway/pictures")), body);
    // Any status other than 200 yields an empty array, which the callers treat as failure.
    return answer.status == 200 ? answer.json()[u"files"].toArray() : QJsonArray();
}

bool Bench::singleShots()
{
    for (int i = 0; i < kShots; ++i) {
        // Shots land at different moments of the pass cycle.
        pause((i * 373) % 1000);
        // m_painted is emptied so its first entry after the call belongs to this shot.
        m_painted.clear();
        const QJsonArray files = take({});
        const qint64 answered = nowMs();
        // A failed control call ends all remaining shots and the burst.
        if (files.isEmpty())
            return false;
        const qint64 taken = files.first()[u"timestamp"].toInteger();
        // After 20 s without a painted thumbnail the shot is counted as missed and left out of the
        // figures.
        if (!waitUntil([&] { return !m_painted.isEmpty(); }, kShotWaitMs)) {
            ++m_shotsMissed;
            continue;
        }
        const qint64 painted = m_painted.cbegin().value();
        m_fromTakenMs.append(double(painted - taken));
        m_fromAnswerMs.append(double(painted - answered));
        m_listedMs.append(double(m_lastListed - answered));
    }
    return true;
}

bool Bench::burst()
{
    const int serverBefore = int(m_controls->serverMedia(m_patientId).size());
    m_painted.clear();
    m_unpainted.clear();
    const int knownBefore = int(m_known.size());
    QElapsedTimer clock;
    clock.start();
    // Asks for 50 pictures of 6,000,000 bytes. The size goes as a double because JSON numbers are
    // doubles.
    const QJsonArray files = take({{"count", kBurst}, {"size", double(kBurstBytes)}});
    // The control call is timed on its own; the restarted clock measures listed, deleted and shown
    // from its answer.
    m_burstCallMs = clock.nsecsElapsed() / 1e6;
    if (files.size() != kBurst)
        return false;
    for (const QJsonValue &file : files)
        m_burstBytes += file[u"size"].toInteger();
    clock.restart();
    const auto loader = sl().get<PictureLoader>();
    QElapsedTimer sincePoll;
    sincePoll.start();
    waitUntil(
        [&] {
            const double now = clock.nsecsElapsed() / 1e6;
            if (m_burstListedMs < 0 && m_known.size() - knownBefore >= kBurst)
                m_burstListedMs = now;
            // The gateway is asked at most every 200 ms, so the deletion time is known only to
            // within about 200 ms.
            if (m_burstDeletedMs < 0 && sincePoll.elapsed() >= 200) {
                if (m_controls->gatewayFiles().isEmpty())
                    m_burstDeletedMs = clock.nsecsElapsed() / 1e6;
                sincePoll.restart();
            }
            // Shown: every new tile laid out and painted, the thumbnails on screen loaded and painted.
            if (m_burstShownMs < 0 && m_burstListedMs >= 0 && m_lastPaint > m_lastListed &&
                loader->loadsInFlight() == 0 && !m_painted.isEmpty())
                m_burstShownMs = clock.nsecsElapsed() / 1e6;
            return m_burstListedMs >= 0 && m_burstDeletedMs >= 0 && m_burstShownMs >= 0;
        },
        kBurstWaitMs);
    m_burstListed = int(m_known.size()) - knownBefore;
    m_burstThumbnails = int(m_painted.size());
    m_serverAdded = int(m_controls->serverMedia(m_patientId).size()) - serverBefore;
    // The manager stops before the floor is measured, so its passes do not share loopback with the
    // copy.
    m_manager->stop();
    m_copyMs = loopbackCopyMs(kBurst, kBurstBytes);
    return true;
}

void Bench::print() const
{
    std::printf("\n1. single shots (%lld measured, %d not painted within %d s), ms:\n",
                qlonglong(m_fromTakenMs.size()), m_shotsMissed, kShotWaitMs / 1000);
    std::printf("   %-44s %8s %8s %8s\n", "", "median", "p90", "worst");
    const auto line = [](const char *what, const QList<double> &values) {
        std::printf("   %-44s %8.0f %8.0f %8.0f\n", what, percentile(values, 50), percentile(values, 90),
                    percentile(values, 100));
    };
    line("taken (simulator's timestamp) -> painted", m_fromTakenMs);
    line("control route answered -> painted", m_fromAnswerMs);
    line("control route answered -> in the list", m_listedMs);
    std::printf("   goal: median under 1500 ms: %s\n",
                !m_fromTakenMs.isEmpty() && percentile(m_fromTakenMs, 50) < 1500 ? "met" : "missed");

    const double mb = m_burstBytes / 1e6;
    std::printf("\n2. burst of %d pictures, %.1f MB in all (the control route took %.0f ms to take them):\n",
                kBurst, mb, m_burstCallMs);
    std::printf(
        "   in the list %.0f ms, deleted from the gateway %.0f ms (polled every 200 ms), shown %.0f ms\n",
        m_burstListedMs, m_burstDeletedMs, m_burstShownMs);
    std::printf("   %d listed, %d added on the server, %d thumbnails painted (the tiles on screen)\n",
                m_burstListed, m_serverAdded, m_burstThumbnails);
    // Import time is the latest of the three stages. Listed 9,000, deleted 9,500 and shown 10,000
    // give 10,000 ms, so 300 MB makes 30 MB/s. If any stage is -1, the rate is printed as 0.
    const double end = std::max({m_burstListedMs, m_burstDeletedMs, m_burstShownMs});
    const bool complete = m_burstListedMs >= 0 && m_burstDeletedMs >= 0 && m_burstShownMs >= 0;
    const double importRate = complete && end > 0 ? mb / (end / 1000) : 0;
    const double copyRate = m_copyMs > 0 ? mb / (m_copyMs / 1000) : 0;
    std::printf("   import: %.0f ms, %.1f MB/s%s\n", end, importRate, complete ? "" : " (did not complete)");
    std::printf("   bare loopback copy of the same bytes: %.0f ms, %.1f MB/s\n", m_copyMs, copyRate);
    // Copy rate over import rate: for example, 600 MB/s against 30 MB/s prints 20x.
    std::printf("   ratio import / copy: %.0fx (each byte is downloaded and uploaded once by the import)\n",
                copyRate > 0 && importRate > 0 ? copyRate / importRate : 0.0);
}

int Bench::run()
{
    if (!prepare() || !openPatient())
        return 1;
    // The manager is made only after the patient's page is open, so its first passes find that
    // patient current.
    m_manager = std::make_unique<GatewayMediaSyncManager>(sl().get<GatewayMediaSyncApplicationService>(),
                                                          sl().get<StateScope>());
    m_manager->start();
    // The first passes begin the live ingest of the open patient.
    pause(2500);
    const bool ran = singleShots() && burst();
    m_manager->stop();
    print();
    // The probe goes first, then the navigator and its pages. Then the root is cleared and the
    // locator reset.
    m_gridProbe.reset();
    m_navigator.reset();
    Navigator::setRoot(nullptr);
    sl().reset();
    // Exits with 0 only when both parts ran, no shot was missed, and the burst was both shown and
    // deleted from the gateway.
    return ran && m_shotsMissed == 0 && m_burstShownMs >= 0 && m_burstDeletedMs >= 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    useBenchHome(home);
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Veltaro"));
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // Line-buffered stdout prints each result line as soon as it is written, even through a pipe.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    Bench bench;
    return bench.run();
}
