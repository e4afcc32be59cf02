// Real-time events under load: another workstation adds and deletes pictures of the open patient
// (2,000 pictures, in a practice of 5,000 patients) at 100 events a second for 10 s, then at
// 1,000 a second for 100 s, through the real channel, managers, screens and toasts. Measures, per
// event, the time from the simulator sending it to the picture grid having painted the change,
// next to a bare WebSocket on a thread of its own (the transport floor); the longest stall of the
// event loop; resident memory; events taken in against events sent. A client still behind 20 s
// after a stream ended has its channel closed, so that a run stays bounded (about 2.5 minutes).
// Run: ninja -C build bench_real_time_events && QT_QPA_PLATFORM=offscreen
// build/bench/bench_real_time_events (the simulator on 127.0.0.x, every other setting on loopback).

#include "bench_process.h"
#include "core/config/app_session_config.h"
#include "core/di/service_locator.h"
#include "core/images/decoded_picture_cache.h"
#include "core/images/picture_loader.h"
#include "core/log/i_log_repository.h"
#include "core/presentation/routes/navigator.h"
#include "core/presentation/widgets/toast_host.h"
#include "core/state/state_scope.h"
#include "core/utils/uri_component.h"
#include "features/api_server/application/api_server_web_socket_check_heartbeat_service.h"
#include "features/api_server/application/api_server_web_socket_service.h"
#include "features/api_server/application/api_server_web_socket_sync_manager.h"
#include "features/api_server/domain/api_server_config.h"
#include "features/auth/domain/get_current_id_use_case.h"
#include "features/home/presentation/home_page.h"
#include "features/home/presentation/pages/patient_detail_page.h"
#include "features/media/application/providers/media_list_notifier_provider.h"
#include "features/media/domain/utils/media_utils.h"
#include "features/media/presentation/widgets/media_calendar.h"
#include "features/media/presentation/widgets/media_grid_view.h"
#include "features/media/presentation/widgets/media_list_section.h"
#include "features/patient/application/patient_current_controller.h"
#include "features/patient/application/providers/patient_list_notifier_provider.h"
#include "features/realtime/application/api_server_web_socket_event_handler.h"
#include "features/realtime/application/api_server_web_socket_event_manager.h"
#include "support/practice_registry.h"
#include "support/practice_sim_process.h"
#include "support/recording_log_repository.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <deque>
#include <functional>
#include <map>
#include <numeric>
#include <optional>

namespace {

// The seeded practice sizes; openPatient waits for exactly these counts before anything is
// measured.
constexpr int kPatients = 5000;
constexpr int kPictures = 2000;

// One stream asked of the simulator: its rate and count are sent as given, and count over rate
// gives the stream's length, e.g. 100,000 at 1,000/s lasts 100,000 ms.
struct PhasePlan
{
    const char *name;
    double eventsPerSecond;
    qint64 count;
};
// The order matters: phaseOf takes the first kPlans[0].count sequence numbers as phase 1.
constexpr PhasePlan kPlans[] = {{"100/s for 10 s", 100, 1000}, {"1,000/s for 100 s", 1000, 100000}};
// Must equal the number of kPlans entries, since every per-phase array is indexed by it.
constexpr int kPhaseCount = 2;
// Once the simulator has sent the last event, what the client may take to catch up.
constexpr int kDrainMs = 20000;

// The send time in the simulator's event ids, "stream-<sequence>-<microseconds since the epoch>",
// is read against this clock: same machine, same clock.
qint64 nowUs()
{
    // Microseconds of the system clock, the unit in which the simulator writes the send time.
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

struct StreamId
{
    qint64 sequence = 0;
    qint64 sentUs = 0;
};

// For "stream-42-123456": the 7 characters of "stream-" are skipped, the rest is split at its
// first dash, giving sequence 42 and sentUs 123456. No dash, or either part not a whole number,
// gives no id, so foreign events are ignored.
std::optional<StreamId> parseStreamId(QStringView id)
{
    if (!id.startsWith(u"stream-"))
        return std::nullopt;
    const QStringView rest = id.mid(7);
    const qsizetype dash = rest.indexOf(u'-');
    if (dash < 0)
        return std::nullopt;
    bool sequenceOk = false;
    bool timeOk = false;
    const StreamId parsed{rest.left(dash).toLongLong(&sequenceOk), rest.mid(dash + 1).toLongLong(&timeOk)};
    return sequenceOk && timeOk ? std::optional(parsed) : std::nullopt;
}

// Processor time of the calling thread, in ns.
qint64 threadCpuNs()
{
    timespec now{};
    // Counts only the calling thread, so the bare socket's thread is never included in the window
    // thread's busy time.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A control call to the simulator; none when it did not answer within 30 s.
std::optional<QJsonObject> simCall(const QByteArray &method, const QString &url, const QJsonObject &body = {})
{
    // A manager of its own for each call, with no proxy, so that the loopback addresses are
    // reached directly.
    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // The transfer gives up after 30 s, and the wait below allows 31 s, so the reply has normally
    // finished one way or the other when it is read.
    request.setTransferTimeout(30000);
    QNetworkReply *reply = network.sendCustomRequest(
        request, method, method == "GET" ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact));
    // The event loop keeps running meanwhile, so the client, the ticker and the probes go on
    // working during a control call.
    waitUntil([reply] { return reply->isFinished(); }, 31000);
    std::optional<QJsonObject> answer;
    if (reply->isFinished() && reply->error() == QNetworkReply::NoError)
        answer = QJsonDocument::fromJson(reply->readAll()).object();
    else
        std::fprintf(stderr, "bench: %s %s failed: %s\n", method.constData(), qPrintable(url),
                     qPrintable(reply->errorString()));
    delete reply;
    return answer;
}

// Counts what the client logs, keeping only a few distinct messages: a hundred thousand events
// must not grow the memory being measured.
class CountingLog final : public ILogRepository
{
public:
    std::map<int, qint64> perLevel;
    std::map<QString, qint64> messages; // at most 40 distinct, first 90 characters

    QCoro::Task<> openLogsFolder() override { co_return; }
    QCoro::Task<> openLatestLogFile() override { co_return; }

protected:
    // Every record counts toward its level; a message adds to its own count only when its first 90
    // characters are already known or fewer than 40 are kept.
    void record(LogLevel level, const QString &message, const std::exception *, const StackTrace &) override
    {
        ++perLevel[int(level)];
        const QString key = message.left(90);
        if (auto found = messages.find(key); found != messages.end())
            ++found->second;
        else if (messages.size() < 40)
            messages.emplace(key, 1);
    }
};

// Events are numbered from 1 by the simulator, started fresh for this run: phase 1 has the first ones.
int phaseOf(qint64 sequence)
{
    // With 1,000 events in phase 1: sequence 1000 gives 0 and 1001 gives 1.
    return sequence <= kPlans[0].count ? 0 : 1;
}

struct Stats
{
    QList<double> values;

    void add(double value) { values.append(value); }
    qsizetype count() const { return values.size(); }
    // Nearest rank with no interpolation: index = floor(p/100 × n), capped at n−1. With 5 values,
    // p 50 gives index 2 and p 99 gives 4.95, so 4. An empty set gives 0. Each call copies and
    // sorts the whole list.
    double percentile(double p) const
    {
        if (values.isEmpty())
            return 0;
        QList<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        const auto index =
            std::min<qsizetype>(sorted.size() - 1, qsizetype(p / 100.0 * double(sorted.size())));
        return sorted.at(index);
    }
    double median() const { return percentile(50); }
    double total() const { return std::accumulate(values.cbegin(), values.cend(), 0.0); }
};

// Counts at each stage, which can be set side by side: sent, then at the bare socket, then
// reaching the client, then shown by the list, then painted.
struct Phase
{
    qint64 sent = 0;
    qint64 rawReceived = 0;
    qint64 clientReceived = 0;
    qint64 applied = 0;
    qint64 painted = 0;
    Stats clientMs;  // sent -> grid viewport painted after the change
    Stats rawMs;     // sent -> bare socket's frame
    Stats transitMs; // sent -> the client's service emits it
    Stats appliedMs; // the client's service emits it -> the list holder has it (queue and handling)
    Stats paintMs;   // one paint of the grid's viewport
    Stats frameMs;   // one window repaint (every widget that changed, toasts included)
    qint64 frames = 0;
    qsizetype mostToastHostChildren = 0; // toasts that left but are not deleted yet count too
    // Tick to tick, so it includes the tick's own 1 ms; print takes that 1 ms off.
    qint64 longestGapNs = 0;
    qint64 busyNs = 0;   // processor time of the window's thread
    qint64 longGaps = 0; // stalls over 50 ms
    qint64 wallMs = 0;
};

// One event of the stream followed through the client.
struct Tracked
{
    qint64 sentUs = 0;
    qint64 receivedUs = 0;
    QString mediaId;
    bool upload = false;
    int phase = 0;
};

// Qt's own warnings, counted instead of printed: under load some come by the thousand.
QMutex g_messagesMutex;
// Guarded by the mutex, because Qt can deliver messages from the bare socket's thread too.
std::map<QString, qint64> g_messages;

// The type and context are ignored; a message is counted under its first 100 characters, and once
// 40 keys are kept, new ones are dropped.
void countMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    const QMutexLocker lock(&g_messagesMutex);
    const QString key = message.left(100);
    if (auto found = g_messages.find(key); found != g_messages.end())
        ++found->second;
    else if (g_messages.size() < 40)
        g_messages.emplace(key, 1);
}

// Calls `seen` for every event the watched object gets, before it handles it.
class EventTap final : public QObject
{
public:
    EventTap(QObject *watched, std::function<void(QEvent *)> seen)
        : m_seen(std::move(seen))
    {
        watched->installEventFilter(this);
    }

protected:
    // Returns false, so the watched object still receives every event, after seen.
    bool eventFilter(QObject *, QEvent *event) override
    {
        m_seen(event);
        return false;
    }

private:
    std::function<void(QEvent *)> m_seen;
};

// Runs the watched object's own handling of an event inside the filter, so that the time taken
// and the moment it ended can be read.
class EndOfEventProbe final : public QObject
{
public:
    EndOfEventProbe(QObject *watched, QEvent::Type type,
                    std::function<void(qint64 startNs, qint64 endNs)> done)
        : m_type(type)
        , m_done(std::move(done))
    {
        m_clock.start();
        watched->installEventFilter(this);
    }

protected:
    // The event is sent to the watched object again from inside the filter; that second pass runs
    // through this filter too, where m_inside lets it through to the object's own handler, between
    // the two clock readings. Returning true then stops the first delivery, so the handler runs
    // only once. Other types pass untouched.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != m_type || m_inside)
            return false;
        m_inside = true;
        const qint64 start = m_clock.nsecsElapsed();
        QCoreApplication::sendEvent(watched, event);
        const qint64 end = m_clock.nsecsElapsed();
        m_inside = false;
        m_done(start, end);
        return true;
    }

private:
    QEvent::Type m_type;
    std::function<void(qint64, qint64)> m_done;
    QElapsedTimer m_clock;
    bool m_inside = false;
};

// The transport floor: a bare WebSocket on a thread of its own, so that what the client's thread
// goes through never delays it. Notes the delay of each stream frame, by phase.
class RawListener final : public QObject
{
public:
    // Written on the listener's thread and read on the window's, hence atomic.
    std::atomic<bool> ponged = false;
    std::atomic<qint64> received[kPhaseCount] = {};
    // Taken here when half of phase 2 has come through: the client's thread may be too busy to.
    std::atomic<qint64> rssHalfway = 0;
    std::atomic<qint64> clientAtHalfway = 0;
    // Must be set before open: onFrame reads it when the 50,000th frame of phase 2 arrives.
    const std::atomic<qint64> *clientReceived = nullptr; // the client's count of phase 2

    // Meant to run on the listener's thread (Bench queues it there), so the socket is created on
    // that thread; it is a child of this listener.
    void open(const QUrl &url)
    {
        m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
        m_socket->setProxy(QNetworkProxy::NoProxy);
        QObject::connect(m_socket, &QWebSocket::textMessageReceived, this,
                         [this](const QString &text) { onFrame(text); });
        // A pong proves the simulator has the socket on its list.
        QObject::connect(m_socket, &QWebSocket::connected, this,
                         [this] { m_socket->sendTextMessage(QStringLiteral(R"({"type":"ping"})")); });
        m_socket->open(url);
    }

    void close() { m_socket->close(); }

    // A copy, taken under the lock, because frames may still be arriving.
    Stats latencies(int phase) const
    {
        const QMutexLocker lock(&m_mutex);
        return m_latencies[phase];
    }

private:
    // The time is read first, so parsing is not counted in the delay. The id is found by a plain
    // text search up to the next quote rather than by parsing the JSON.
    void onFrame(const QString &text)
    {
        const qint64 now = nowUs();
        static const QString key = QStringLiteral("\"eventId\":\"");
        const qsizetype at = text.indexOf(key);
        if (at < 0) {
            // Frames without an event id are only checked for the pong; once set, ponged stays
            // true.
            ponged = ponged || text.contains(QLatin1String("\"pong\""));
            return;
        }
        const qsizetype start = at + key.size();
        const qsizetype end = text.indexOf(QLatin1Char('"'), start);
        const std::optional<StreamId> id = parseStreamId(QStringView(text).mid(start, end - start));
        if (!id)
            return;
        const int phase = phaseOf(id->sequence);
        {
            const QMutexLocker lock(&m_mutex);
            m_latencies[phase].add((now - id->sentUs) / 1e3);
        }
        // The count goes up for every frame; the snapshot is taken only once, when phase 2 reaches
        // exactly 50,000 (half of 100,000).
        if (++received[phase] == kPlans[1].count / 2 && phase == 1) {
            rssHalfway = residentKilobytes();
            clientAtHalfway = clientReceived->load();
        }
    }

    QWebSocket *m_socket = nullptr;
    mutable QMutex m_mutex;
    Stats m_latencies[kPhaseCount];
};

class Bench
{
public:
    // Stopping the thread also deletes the listener, through the deleteLater tied to finished in
    // connectChannels.
    ~Bench()
    {
        m_rawThread.quit();
        m_rawThread.wait(5000);
    }

    int run();

private:
    bool preparePractice();
    bool openPatient();
    bool connectChannels();
    bool runPhase(int index);
    void onReceived(const WebSocketEventEntity &event);
    void checkDeadline();
    void onListChanged();
    void onGridPainted(qint64 startNs, qint64 endNs);
    bool startClientChannel();
    void dropClientChannel();
    void timeHotSpots();
    void print() const;

    std::unique_ptr<PracticeSimProcess> m_sim;
    QString m_patientId;
    // Registered as the client's log in preparePractice, so that everything the client logs is
    // counted here.
    std::shared_ptr<CountingLog> m_log = std::make_shared<CountingLog>();
    std::unique_ptr<Navigator> m_navigator;
    PatientDetailPage *m_page = nullptr;
    MediaGridView *m_grid = nullptr;
    std::shared_ptr<MediaListNotifier> m_list;
    std::shared_ptr<ApiServerWebSocketService> m_service;
    std::unique_ptr<ApiServerWebSocketSyncManager> m_sync;
    std::unique_ptr<ApiServerWebSocketEventManager> m_events;
    QThread m_rawThread;
    RawListener *m_raw = nullptr;
    std::unique_ptr<EndOfEventProbe> m_gridProbe;
    std::unique_ptr<EndOfEventProbe> m_frameProbe;
    std::unique_ptr<EventTap> m_toastTap;
    MediaListSection *m_section = nullptr;
    ToastHost *m_toastHost = nullptr;
    std::vector<std::pair<QString, double>> m_hotSpots;
    // Receiver of the bench's connections, so they end together with the Bench.
    QObject m_context;

    Phase m_phases[kPhaseCount];
    // Ticks, frame repaints, grid paint times and toasts are credited only while this is 0 or 1.
    int m_active = -1;                     // the phase being measured; -1 between phases
    // Kept in order of arrival; onListChanged takes from the front only, so one event that is not
    // yet shown holds back those after it.
    std::deque<Tracked> m_waitingForList;  // received, not yet in (or out of) the list
    std::deque<Tracked> m_waitingForPaint; // applied, not yet painted
    // Started in preparePractice, before any widget exists; the ticker measures its gaps on it.
    QElapsedTimer m_handlerClock;
    // Counts every grid paint, phases or not; openPatient waits for at least one.
    qint64 m_gridPaintsBefore = 0;
    qint64 m_rssStart = 0;
    qint64 m_rssPhase1 = 0;
    qint64 m_rssEnd = 0;
    // Atomic, because the listener's thread reads it for its halfway snapshot.
    std::atomic<qint64> m_clientReceivedPhase2 = 0;
    // The checkDeadline connection, kept so dropClientChannel can undo it alone.
    QMetaObject::Connection m_afterHandler;
    QTimer m_ticker;
    qint64 m_lastTickNs = 0;
    qint64 m_notices[kPhaseCount] = {};
    bool m_channelDropped = false;
    // Set once a stream has started, to its length plus kDrainMs.
    QDeadlineTimer m_phaseDeadline;
};

bool Bench::preparePractice()
{
    // An empty simulator on a 127.0.0 address, filled with the bulk call below.
    m_sim = std::make_unique<PracticeSimProcess>(PracticeSimProcess::Seed::empty, QStringLiteral("127.0.0"),
                                                 QStringList{QStringLiteral("--quiet")});
    if (!m_sim->isRunning()) {
        std::fprintf(stderr, "bench: the simulator did not start: %s\n", qPrintable(m_sim->errorText()));
        return false;
    }
    m_handlerClock.start();
    QElapsedTimer clock;
    clock.start();
    // The answer gives the patient who owns the pictures, and counts that are only printed.
    const std::optional<QJsonObject> seeded =
        simCall("POST", QStringLiteral("http://%1:32768/sim/bulk").arg(m_sim->address()),
                {{QStringLiteral("userId"), PracticeSimProcess::sampleUserId},
                 {QStringLiteral("patients"), kPatients},
                 {QStringLiteral("picturesOfFirst"), kPictures}});
    if (!seeded)
        return false;
    m_patientId = seeded->value(QStringLiteral("firstPatientId")).toString();
    std::printf("practice seeded on %s in %lld ms: %d patients, %d pictures\n", qPrintable(m_sim->address()),
                clock.elapsed(), seeded->value(QStringLiteral("patientCount")).toInt(),
                seeded->value(QStringLiteral("mediaCount")).toInt());

    if (!fillPracticeRegistry(*m_sim, std::make_shared<RecordingLogRepository>()))
        return false;
    // Counted rather than recorded: see CountingLog.
    sl().registerSingleton<ILogRepository>(m_log);
    return true;
}

bool Bench::openPatient()
{
    StateScope &scope = *sl().get<StateScope>();
    // Heard before the page's section, so that the section's work can be timed on its own.
    m_list = scope.read(mediaListNotifierProvider(), m_patientId);
    // Every change of the picture list drives onListChanged, which matches it against the events
    // still waiting.
    QObject::connect(m_list.get(), &StateHolder::changed, &m_context, [this] { onListChanged(); });

    m_navigator = std::make_unique<Navigator>();
    Navigator::setRoot(m_navigator.get());
    auto *toasts = new ToastHost(m_navigator.get()); // above the pages, as in the main window
    m_toastHost = toasts;
    // Each child added to the toast host during a phase counts as one notice.
    m_toastTap = std::make_unique<EventTap>(toasts, [this](QEvent *event) {
        if (event->type() == QEvent::ChildAdded && m_active >= 0)
            ++m_notices[m_active];
    });
    m_navigator->resize(1280, 800);
    static_cast<QWidget *>(m_navigator.get())->show();
    // Pushed first; the wait below is on the patient list provider holding all 5,000 patients, for
    // up to 60 s.
    m_navigator->push(new HomePage(PracticeSimProcess::sampleUserId));
    const auto patients = scope.read(patientListNotifierProvider());
    QElapsedTimer clock;
    clock.start();
    if (!waitUntil(
            [&] { return patients->state().hasData() && patients->state().value().size() == kPatients; },
            60000)) {
        std::fprintf(stderr, "bench: the patient list did not load\n");
        return false;
    }
    std::printf("patient list of %lld loaded in %lld ms\n", qlonglong(patients->state().value().size()),
                clock.elapsed());

    // The seeded patient must be in the loaded list, or the bench stops.
    const std::optional<PatientEntity> patient = patients->findById(m_patientId);
    if (!patient)
        return false;
    clock.restart();
    m_page = new PatientDetailPage(*patient);
    m_navigator->push(m_page);
    auto *section = m_page->findChild<MediaListSection *>();
    m_section = section;
    // The probe on the viewport's paints times them and marks the moment a change reaches the
    // screen.
    m_grid = section->grid();
    m_gridProbe = std::make_unique<EndOfEventProbe>(
        m_grid->viewport(), QEvent::Paint, [this](qint64 start, qint64 end) { onGridPainted(start, end); });
    // UpdateRequest on the top-level navigator is the repaint of every dirty widget at once; only
    // counted during a phase.
    m_frameProbe = std::make_unique<EndOfEventProbe>(
        m_navigator.get(), QEvent::UpdateRequest, [this](qint64 start, qint64 end) {
            if (m_active >= 0) {
                m_phases[m_active].frameMs.add((end - start) / 1e6);
                ++m_phases[m_active].frames;
            }
        });
    const auto controller = sl().get<PatientCurrentController>();
    // Shown means: this patient is current, the list holds all 2,000 pictures, the section shows
    // its data view, and the grid has painted at least once.
    const bool shown = waitUntil(
        [&] {
            const auto current = controller->getCurrentPatient(scope);
            return current && current->id() == m_patientId && m_list->state().hasData() &&
                   m_list->state().value().size() == kPictures &&
                   section->currentViewName() == QLatin1String("MediaListSectionData") &&
                   m_gridPaintsBefore > 0;
        },
        60000);
    if (!shown) {
        std::fprintf(stderr, "bench: the patient's pictures did not show\n");
        return false;
    }
    const double firstPaint = clock.nsecsElapsed() / 1e6;
    // The thumbnails on screen, their fade and the page's own fade, before anything is measured.
    const auto loader = sl().get<PictureLoader>();
    waitUntil([&] { return loader->loadsInFlight() == 0 && !m_grid->isAnimating(); }, 30000);
    // A condition that never holds: this just lets the event loop run for 500 ms.
    waitUntil([] { return false; }, 500);
    std::printf("patient with %lld pictures painted in %.0f ms, thumbnails asked for %d\n",
                qlonglong(m_list->state().value().size()), firstPaint, m_grid->thumbnailRequests());
    return true;
}

bool Bench::connectChannels()
{
    m_service = sl().get<ApiServerWebSocketService>();
    // Before the event manager subscribes: an event is noted before it is handled...
    QObject::connect(m_service.get(), &ApiServerWebSocketService::eventReceived, &m_context,
                     [this](const WebSocketEventEntity &event) { onReceived(event); });
    // The real sync manager, built from the services the registry holds.
    m_sync = std::make_unique<ApiServerWebSocketSyncManager>(ApiServerWebSocketSyncManager::Collaborators{
        .config = sl().get<ApiServerConfig>(),
        .session = sl().get<AppSessionConfig>(),
        .currentId = sl().get<GetCurrentIdUseCase>(),
        .service = m_service,
        .heartbeat = sl().get<ApiServerWebSocketCheckHeartbeatService>(),
        .scope = sl().get<StateScope>(),
        .log = sl().get<ILogRepository>(),
    });
    m_events = std::make_unique<ApiServerWebSocketEventManager>(
        m_service, sl().get<ApiServerWebSocketEventHandler>(), sl().get<StateScope>());
    if (!startClientChannel())
        return false;

    // Created without a parent, so it can be moved to its thread; the thread's end deletes it.
    m_raw = new RawListener;
    m_raw->moveToThread(&m_rawThread);
    QObject::connect(&m_rawThread, &QThread::finished, m_raw, &QObject::deleteLater);
    m_rawThread.start();
    const QUrl url(QStringLiteral("ws://%1:%2/api/ws?userId=%3")
                       .arg(m_sim->address())
                       .arg(ApiServerConfig::port)
                       .arg(encodeUriComponent(PracticeSimProcess::sampleUserId)));
    // Set before open is queued, so no frame can arrive before the pointer is there.
    m_raw->clientReceived = &m_clientReceivedPhase2;
    // A functor queued to an object on another thread runs on that thread, so the socket is made
    // and opened there.
    QMetaObject::invokeMethod(m_raw, [raw = m_raw, url] { raw->open(url); });
    // Waiting for the pong keeps the first events of phase 1 from going out before the bare socket
    // is listed.
    if (!waitUntil([&] { return m_raw->ponged.load(); }, 10000)) {
        std::fprintf(stderr, "bench: the bare socket did not open\n");
        return false;
    }
    return true;
}

bool Bench::startClientChannel()
{
    // The deadline check is connected after both managers start, so Qt's order of connection puts
    // it after any slot they connect there.
    m_sync->start();
    m_events->start();
    m_afterHandler = QObject::connect(m_service.get(), &ApiServerWebSocketService::eventReceived, &m_context,
                                      [this](const WebSocketEventEntity &) { checkDeadline(); });
    if (!waitUntil([&] { return m_service->state().isConnected(); }, 10000)) {
        std::fprintf(stderr, "bench: the client's channel did not open\n");
        return false;
    }
    return true;
}

// A client that fell behind would go on working through its backlog for minutes: its channel
// is closed, and whatever it had not taken in counts as not received.
void Bench::dropClientChannel()
{
    // The deadline connection goes first and the queues are emptied last, so the waits in runPhase
    // are no longer held up by events that will never be shown.
    QObject::disconnect(m_afterHandler);
    m_events->stop();
    m_sync->stop();
    m_service->disconnect();
    m_waitingForList.clear();
    m_waitingForPaint.clear();
    m_channelDropped = true;
}

void Bench::onReceived(const WebSocketEventEntity &event)
{
    // Events with no id, or an id not of the stream's form, are not tracked.
    const std::optional<StreamId> id = event.eventId ? parseStreamId(*event.eventId) : std::nullopt;
    if (!id)
        return;
    const int phase = phaseOf(id->sequence);
    Tracked tracked{id->sentUs, nowUs(), {}, event.type == WebSocketEventType::mediaUploaded, phase};
    // An upload names its picture inside the media; any other event carries only mediaId.
    tracked.mediaId =
        tracked.upload ? (event.media ? event.media->id : QString()) : event.mediaId.value_or(QString());
    Phase &counts = m_phases[phase];
    ++counts.clientReceived;
    counts.transitMs.add((tracked.receivedUs - tracked.sentUs) / 1e3);
    // Mirrored into the atomic so the listener's thread can read it at its halfway mark.
    if (phase == 1)
        m_clientReceivedPhase2 = counts.clientReceived;
    m_waitingForList.push_back(tracked);
}

void Bench::checkDeadline()
{
    // The channel hands over everything it has buffered in one go: a client that fell behind
    // would only return to the event loop, where the deadline is checked, once it caught up.
    if (m_active < 0)
        return;
    // Toast host children are sampled here too, since this runs once per event received.
    Phase &phase = m_phases[m_active];
    phase.mostToastHostChildren = std::max(phase.mostToastHostChildren, m_toastHost->children().size());
    // Dropped once only, even if more buffered events follow.
    if (m_phaseDeadline.hasExpired() && !m_channelDropped)
        dropClientChannel();
}

// An upload counts as shown when its picture is first in the list; any other event when its
// picture is not. For example, an upload of A while B is first stops the loop and A waits for a
// later change. Time is measured from reception, so this is queue plus handling.
void Bench::onListChanged()
{
    const qint64 now = nowUs();
    // The stream's pictures are the newest: one is on top exactly while it is listed.
    const QList<MediaEntity> &medias = m_list->state().valueOr({});
    const QString top = medias.isEmpty() ? QString() : medias.first().id();
    while (!m_waitingForList.empty()) {
        const Tracked &next = m_waitingForList.front();
        if ((top == next.mediaId) != next.upload)
            break;
        ++m_phases[next.phase].applied;
        m_phases[next.phase].appliedMs.add((now - next.receivedUs) / 1e3);
        m_waitingForPaint.push_back(next);
        m_waitingForList.pop_front();
    }
}

// Runs after the viewport's own paint handler has finished; every event waiting is taken as shown
// by this paint, its delay measured from the simulator's send time.
void Bench::onGridPainted(qint64 startNs, qint64 endNs)
{
    ++m_gridPaintsBefore;
    if (m_active >= 0)
        m_phases[m_active].paintMs.add((endNs - startNs) / 1e6);
    const qint64 now = nowUs();
    for (const Tracked &done : m_waitingForPaint) {
        Phase &phase = m_phases[done.phase];
        ++phase.painted;
        phase.clientMs.add((now - done.sentUs) / 1e3);
    }
    m_waitingForPaint.clear();
}

bool Bench::runPhase(int index)
{
    const PhasePlan &plan = kPlans[index];
    Phase &phase = m_phases[index];
    const QString streamUrl = QStringLiteral("http://%1:32768/sim/workstation/stream").arg(m_sim->address());
    // A channel closed in the previous phase is opened again and given 300 ms to settle before the
    // next stream.
    if (m_channelDropped) {
        m_channelDropped = false;
        if (!startClientChannel())
            return false;
        waitUntil([] { return false; }, 300);
    }
    // Resets the tick baseline, so the first gap does not include the time between phases.
    m_lastTickNs = m_handlerClock.nsecsElapsed();
    m_active = index;
    QElapsedTimer clock;
    clock.start();
    const qint64 cpuAtStart = threadCpuNs();
    const std::optional<QJsonObject> started =
        simCall("POST", streamUrl,
                {{QStringLiteral("userId"), PracticeSimProcess::sampleUserId},
                 {QStringLiteral("patientId"), m_patientId},
                 {QStringLiteral("eventsPerSecond"), plan.eventsPerSecond},
                 {QStringLiteral("count"), double(plan.count)}});
    if (!started) {
        m_active = -1;
        return false;
    }
    // Phase 1: 1000 × 1,000 / 100 = 10,000 ms, waited for up to 30,000 ms; phase 2: 100,000 ms, up
    // to 120,000 ms.
    const int streamMs = int(1000.0 * double(plan.count) / plan.eventsPerSecond);
    m_phaseDeadline.setRemainingTime(streamMs + kDrainMs);
    // Caught up only when both the bare socket and the client have all of this phase's events and
    // none is waiting for the list or for a paint.
    const bool caughtUp = waitUntil(
        [&] {
            return m_raw->received[index] >= plan.count && phase.clientReceived >= plan.count &&
                   m_waitingForList.empty() && m_waitingForPaint.empty();
        },
        streamMs + kDrainMs);
    phase.wallMs = clock.elapsed();
    phase.busyNs = threadCpuNs() - cpuAtStart;
    // Measurement stops before the bare socket's counts are read; its latencies come as a copy.
    m_active = -1;
    phase.rawReceived = m_raw->received[index];
    phase.rawMs = m_raw->latencies(index);
    if (!caughtUp) {
        std::fprintf(stderr, "bench: phase %d did not catch up within %d ms after the stream\n", index + 1,
                     kDrainMs);
        if (!m_channelDropped)
            dropClientChannel();
    }
    // Without an answer, sent stays 0 for this phase.
    if (const std::optional<QJsonObject> progress = simCall("GET", streamUrl))
        phase.sent = progress->value(QStringLiteral("sent")).toInteger();
    return true;
}

int Bench::run()
{
    // Any setup step that fails ends the run with 1 and nothing measured.
    if (!preparePractice() || !openPatient() || !connectChannels())
        return 1;
    // The event loop's pulse: a 1 ms tick whose longest gap, less the 1 ms, is the longest stall.
    m_ticker.setTimerType(Qt::PreciseTimer);
    m_ticker.setInterval(1);
    QObject::connect(&m_ticker, &QTimer::timeout, &m_context, [this] {
        const qint64 now = m_handlerClock.nsecsElapsed();
        if (m_active >= 0) {
            Phase &phase = m_phases[m_active];
            phase.longestGapNs = std::max(phase.longestGapNs, now - m_lastTickNs);
            // 51 ms is a 50 ms stall plus the 1 ms interval.
            phase.longGaps += now - m_lastTickNs > 51000000 ? 1 : 0;
        }
        m_lastTickNs = now;
    });
    m_ticker.start();

    m_rssStart = residentKilobytes();
    const bool ran = runPhase(0);
    m_rssPhase1 = residentKilobytes();
    // Phase 2 runs only if phase 1 could start its stream.
    const bool ranAgain = ran && runPhase(1);
    m_rssEnd = residentKilobytes();
    m_ticker.stop();

    // The managers are stopped before the hot spots are timed, so no event reaches the list while
    // they run.
    m_events->stop();
    m_sync->stop();
    timeHotSpots();
    print();
    // Blocks until the socket is closed on its own thread, before that thread is stopped.
    QMetaObject::invokeMethod(
        m_raw, [raw = m_raw] { raw->close(); }, Qt::BlockingQueuedConnection);
    m_rawThread.quit();
    m_rawThread.wait(5000);
    // The probes go before the widgets they watch, and the registry is reset only once the
    // navigator is gone.
    m_gridProbe.reset();
    m_frameProbe.reset();
    m_navigator.reset();
    Navigator::setRoot(nullptr);
    sl().reset();
    return ran && ranAgain ? 0 : 1;
}

// The steps an event sets off, timed one by one on the patient's list as it is now.
void Bench::timeHotSpots()
{
    // A copy of the list as it stands at the end, the same for every step timed below.
    const QList<MediaEntity> medias = m_list->state().valueOr({});
    const double n = double(medias.size());
    // The median of 15 runs of work.
    const auto medianMs = [](const std::function<void()> &work) {
        Stats runs;
        for (int i = 0; i < 15; ++i) {
            QElapsedTimer clock;
            clock.start();
            work();
            runs.add(clock.nsecsElapsed() / 1e6);
        }
        return runs.median();
    };
    // Each step adds its result here, so the work is not dropped for being unused.
    qint64 sink = 0;
    m_hotSpots.emplace_back(QStringLiteral("MediaUtils::sortMediaList (a whole list loaded)"),
                            medianMs([&] { sink += MediaUtils::sortMediaList(medias).size(); }));
    m_hotSpots.emplace_back(QStringLiteral("MediaUtils::groupMediaByDate (the section, each pass)"),
                            medianMs([&] { sink += MediaUtils::groupMediaByDate(medias).size(); }));
    m_hotSpots.emplace_back(QStringLiteral("  of which toLocalTime().date(), once per picture"),
                            medianMs([&] {
                                for (const MediaEntity &media : medias)
                                    sink += media.lastModifiedDate().toLocalTime().date().day();
                            }));
    m_hotSpots.emplace_back(QStringLiteral("  of which toMSecsSinceEpoch(), once per picture"), medianMs([&] {
                                for (const MediaEntity &media : medias)
                                    sink += media.lastModifiedDate().toMSecsSinceEpoch();
                            }));
    // Repeats what adding one picture does: copy the whole list, filter it, insert one picture in
    // order.
    m_hotSpots.emplace_back(QStringLiteral("copy, removeIf and insertInOrder (addMedia, each picture)"),
                            medianMs([&] {
                                QList<MediaEntity> copy = medias;
                                copy.removeIf([](const MediaEntity &media) { return media.id().isEmpty(); });
                                MediaUtils::insertInOrder(copy, medias.first());
                                sink += copy.size();
                            }));
    const QList<MediaGroupModel> groups = MediaUtils::groupMediaByDate(medias);
    m_hotSpots.emplace_back(QStringLiteral("MediaGridView::setContent (layout of every tile)"),
                            medianMs([&] { m_grid->setContent(groups, {}); }));
    QSet<QDate> days;
    for (const MediaGroupModel &group : groups)
        days.insert(group.date.date());
    m_hotSpots.emplace_back(QStringLiteral("MediaCalendar::setDaysWithMedia"),
                            medianMs([&] { m_section->calendar()->setDaysWithMedia(days); }));
    // m_hotSpots[2] is the toLocalTime entry; ms × 1,000 / n gives µs per picture, e.g. 2 ms over
    // 2,000 pictures is 1 µs.
    m_hotSpots.emplace_back(QStringLiteral("per picture: toLocalTime() in microseconds"),
                            n > 0 ? m_hotSpots[2].second * 1000 / n : 0);
    Q_UNUSED(sink);
}

void Bench::print() const
{
    // Kilobytes to megabytes: 1,024 KB gives 1.0.
    const auto mb = [](qint64 kilobytes) { return kilobytes / 1024.0; };
    std::printf("\n%-18s %7s %7s %7s %7s %7s | %-21s | %-21s | %8s | %8s\n", "phase", "sent", "raw", "client",
                "applied", "painted", "client send->paint ms", "raw send->frame ms", "ratio", "stall ms");
    std::printf("%-18s %7s %7s %7s %7s %7s | %10s %10s | %10s %10s | %8s | %8s\n", "", "", "", "", "", "",
                "median", "p99", "median", "p99", "median", "longest");
    for (int i = 0; i < kPhaseCount; ++i) {
        const Phase &p = m_phases[i];
        const double rawMedian = p.rawMs.median();
        // The ratio is the client's median over the bare socket's, 0 when the latter is 0; the
        // stall is the longest gap less 1 ms, never below 0, so 3.5 ms prints 2.5.
        std::printf("%-18s %7lld %7lld %7lld %7lld %7lld | %10.1f %10.1f | %10.2f %10.2f | %7.0fx | %8.1f\n",
                    kPlans[i].name, p.sent, p.rawReceived, p.clientReceived, p.applied, p.painted,
                    p.clientMs.median(), p.clientMs.percentile(99), rawMedian, p.rawMs.percentile(99),
                    rawMedian > 0 ? p.clientMs.median() / rawMedian : 0.0,
                    std::max<qint64>(0, p.longestGapNs - 1000000) / 1e6);
    }
    // Explains the client column whenever a phase took in fewer events than were sent.
    if (m_phases[0].clientReceived < m_phases[0].sent || m_phases[1].clientReceived < m_phases[1].sent)
        std::printf(
            "client: what it had taken in when the bench closed its channel, %d s after the stream ended; "
            "the rest was still queued for it\n",
            kDrainMs / 1000);
    std::printf(
        "\nresident memory: %.1f MB at start, %.1f MB after phase 1, %.1f MB after 50,000 events of phase 2, "
        "%.1f MB after 100,000\n",
        mb(m_rssStart), mb(m_rssPhase1), mb(m_raw->rssHalfway), mb(m_rssEnd));
    std::printf(
        "  (when the 50,000th event of phase 2 reached the bare socket, the client had taken in %lld)\n",
        qlonglong(m_raw->clientAtHalfway.load()));
    for (int i = 0; i < kPhaseCount; ++i) {
        const Phase &p = m_phases[i];
        std::printf(
            "\nphase %d, where the time goes (ms: median / p99 / total), %lld ms of wall time, the window's "
            "thread busy %.0f%% of it, %lld stall(s) over 50 ms:\n",
            i + 1, p.wallMs, p.wallMs > 0 ? 100.0 * (p.busyNs / 1e6) / double(p.wallMs) : 0.0,
            qlonglong(p.longGaps));
        const auto line = [](const char *what, const Stats &s) {
            std::printf("  %-52s %8.3f / %8.3f / %9.0f  (%lld)\n", what, s.median(), s.percentile(99),
                        s.total(), qlonglong(s.count()));
        };
        line("send -> client service emits it", p.transitMs);
        line("client service emits it -> in the list (queue, handling)", p.appliedMs);
        line("grid viewport paint", p.paintMs);
        line("window repaint (all dirty widgets)", p.frameMs);
    }
    std::printf("\nlog lines by level:%s", m_log->perLevel.empty() ? " none" : "");
    for (const auto &[level, count] : m_log->perLevel)
        std::printf(" [%d] %lld", level, count);
    std::printf("\n");
    std::vector<std::pair<qint64, QString>> frequent;
    for (const auto &[message, count] : m_log->messages)
        frequent.emplace_back(count, message);
    // Sorted through reverse iterators, so the most frequent messages come first; six are printed.
    std::sort(frequent.rbegin(), frequent.rend());
    for (std::size_t i = 0; i < std::min<std::size_t>(6, frequent.size()); ++i)
        std::printf("  %7lld x %s\n", frequent[i].first, qPrintable(frequent[i].second));
    std::printf(
        "notices (toasts) created: phase 1 %lld, phase 2 %lld; most children of the toast host at once "
        "(shown at most %d, the others gone but not deleted yet): phase 1 %lld, phase 2 %lld\n",
        m_notices[0], m_notices[1], ToastHost::maxToasts, qlonglong(m_phases[0].mostToastHostChildren),
        qlonglong(m_phases[1].mostToastHostChildren));
    std::printf("\nsteps one event sets off, on the list of %lld pictures (median of 15 runs, ms):\n",
                qlonglong(m_list->state().valueOr({}).size()));
    for (const auto &[what, ms] : m_hotSpots)
        std::printf("  %-58s %8.3f\n", qPrintable(what), ms);
    {
        // Locked, since the message handler may still run on the listener's thread.
        const QMutexLocker lock(&g_messagesMutex);
        std::vector<std::pair<qint64, QString>> warnings;
        for (const auto &[message, count] : g_messages)
            warnings.emplace_back(count, message);
        std::sort(warnings.rbegin(), warnings.rend());
        std::printf("Qt messages:%s\n", warnings.empty() ? " none" : "");
        for (std::size_t i = 0; i < std::min<std::size_t>(5, warnings.size()); ++i)
            std::printf("  %7lld x %s\n", warnings[i].first, qPrintable(warnings[i].second));
    }
    // The decoded-picture cache's image count and cost, the cost printed in MB.
    std::printf("pictures listed at the end: %lld; decoded-picture cache: %lld images, %.1f MB\n",
                qlonglong(m_list->state().valueOr({}).size()),
                qlonglong(sl().get<PictureLoader>()->memory()->count()),
                sl().get<PictureLoader>()->memory()->totalCost() / 1048576.0);
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    // The temporary home is set before the application exists, and removed when main returns.
    useBenchHome(home);
    QApplication app(argc, argv);
    qInstallMessageHandler(countMessage);
    app.setApplicationName(QStringLiteral("Veltaro"));
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // Line-buffered, so that each line shows at once even when the output is piped.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("resident memory before anything: %.1f MB\n", residentKilobytes() / 1024.0);
    Bench bench;
    return bench.run();
}
