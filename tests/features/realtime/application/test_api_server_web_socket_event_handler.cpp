/*
 * Tests the realtime event handler against a running practice simulator seeded with the sample
 * practice. Before each test, init builds a fresh StateScope, a RecordingFeedback and a handler
 * from the service locator's services. Each test feeds the handler events, either built in-process
 * with eventOf or parsed from wire JSON. It then checks the patient list, the open patient, the
 * patient open elsewhere, the media lists, the slideshow position, what the user was shown and the
 * handler's own log lines. SharedState snapshots everything the handler may change, so a dropped
 * event can be shown to leave all of it untouched.
 */
#include "core/di/service_locator.h"
#include "core/images/picture_loader.h"
#include "core/services/device_id_service.h"
#include "core/state/state_scope.h"
#include "core/utils/iso_date_time.h"
#include "features/api_server/domain/entities/web_socket_event_entity.h"
#include "features/auth/domain/get_current_id_use_case.h"
#include "features/media/application/i_slideshow_page_controller.h"
#include "features/media/application/providers/gateway_pending_media_provider.h"
#include "features/media/application/providers/media_list_notifier_provider.h"
#include "features/media/application/providers/slideshow_state_providers.h"
#include "features/media/domain/mappers/media_model_to_entity_mapper.h"
#include "features/media/domain/usecases/get_media_url_use_case.h"
#include "features/patient/application/patient_current_controller.h"
#include "features/patient/application/providers/patient_list_notifier_provider.h"
#include "features/patient/domain/mappers/patient_model_to_entity_mapper.h"
#include "features/patient/domain/utils/patient_utility.h"
#include "features/realtime/application/api_server_web_socket_event_handler.h"
#include "features/realtime/application/i_web_socket_event_feedback.h"
#include "features/realtime/application/providers/websocket_current_patient_provider.h"
#include "support/await_task.h"
#include "support/isolated_user_folders.h"
#include "support/practice_registry.h"
#include "support/practice_sim_process.h"
#include "support/recording_log_repository.h"

#include <QCoroTimer>
#include <QJsonObject>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <functional>

namespace {

using Symbol = IWebSocketEventFeedback::Symbol;

// handlerLog keeps only the entries whose message starts with this text, so logging by other
// components into the shared repository never counts against the handler.
const QString prefix = QStringLiteral("ApiServerWebSocketEventHandler: ");
// A device id other than this workstation's, so events built by eventOf and wireEvent pass the
// handler's own-device filter.
const QString otherWorkstation = QStringLiteral("other-workstation");
// The sub-message expected on notices for a picture added by an upload event.
const QString pictureAddedText = QStringLiteral("Photo ajoutée au patient");
// The sub-message expected for a picture deletion, whether it arrives as a thumbnail notice or as
// a plain notice.
const QString pictureDeletedText = QStringLiteral("Photo supprimée du patient");

// Everything the user would have seen, in the order it was shown.
class RecordingFeedback final : public IWebSocketEventFeedback
{
public:
    // Plain notices in arrival order. Tests read the first or last entry, and count them to prove
    // one notice per handled event.
    QList<Notice> notices;
    QList<ThumbnailNotice> thumbnailNotices;
    // "dialog opened", "dialog closed", "notice", "thumbnail notice"
    QStringList shown;
    // Runs while the dialog is open, as the user's clicks behind it would.
    std::function<void()> whileDialogOpen;

    // Appends to both the typed list and `shown`, so a test can check what was shown and also its
    // order relative to the dialog.
    void showNotice(const Notice &notice) override
    {
        notices.append(notice);
        shown.append(QStringLiteral("notice"));
    }
    // Thumbnail notices go to their own list, so a test can prove a picture event produced no
    // plain notice and the other way round.
    void showThumbnailNotice(const ThumbnailNotice &notice) override
    {
        thumbnailNotices.append(notice);
        shown.append(QStringLiteral("thumbnail notice"));
    }
    // The 50 ms sleep makes the dialog take real time. If the handler posted its notice without
    // awaiting this task, "notice" would land between "dialog opened" and "dialog closed" in
    // `shown`.
    QCoro::Task<> showPatientDeletedDialog() override
    {
        shown.append(QStringLiteral("dialog opened"));
        // The user takes a moment: whatever follows the dialog must wait for it.
        co_await QCoro::sleepFor(std::chrono::milliseconds(50));
        // Runs after the pause but before "dialog closed", so a state change made here happens
        // while the handler is still waiting on the dialog.
        if (whileDialogOpen)
            whileDialogOpen();
        shown.append(QStringLiteral("dialog closed"));
    }
};

// The page position of a slideshow on screen, as the slideshow itself would publish it.
class RecordingSlideshow final : public ISlideshowPageController
{
public:
    // The patient id is fixed at construction and reported by patientId().
    explicit RecordingSlideshow(QString patient)
        : patient(std::move(patient))
    {}

    QString patient;
    // Defaults to attached. openSlideshow overwrites it, and a false value is the "slideshow
    // closed" row, where the handler must not move the page.
    bool attached = true;
    // The page the slideshow shows. Both animateToPage and jumpToPage set it.
    int page = 0;
    // Records every animateToPage target in call order. jumpToPage does not record, so tests can
    // tell an animated move from a jump or from no move at all.
    QList<int> animatedTo;
    // Set only by closeSlideshow. The test where the last remaining picture is deleted expects it
    // to become true.
    bool closed = false;

    bool isAttached() const override { return attached; }
    QString patientId() const override { return patient; }
    int currentPage() const override { return page; }
    void animateToPage(int next) override
    {
        page = next;
        animatedTo.append(next);
    }
    void jumpToPage(int next) override { page = next; }
    void closeSlideshow() override { closed = true; }
};

// What the handler may change; compared before and after an event that must change nothing.
struct SharedState
{
    // Empty when the list was never created or has not loaded, so a snapshot never starts a load
    // of its own.
    QList<PatientEntity> patients;
    // The patient open on this workstation, as the PatientCurrentController reports it for the
    // scope.
    std::optional<PatientEntity> current;
    // The patient another workstation announced as opened, taken from
    // websocketCurrentPatientProvider.
    std::optional<PatientEntity> openElsewhere;
    // The media of one patient only: the one passed to sharedState.
    QList<MediaEntity> media;

    // The defaulted comparison checks all four fields member by member, so any change to list
    // order, to a patient or to a medium breaks equality.
    bool operator==(const SharedState &) const = default;
};

// Turns a listed entity back into the wire model, with its date written as ISO text, so an event
// can name a patient from the sample list. Tests edit copies of it to build renamed or older
// versions.
PatientModel modelOf(const PatientEntity &patient)
{
    return {patient.id(), patient.firstName(), patient.lastName(),
            IsoDateTime::toText(patient.lastModifiedDate())};
}

// Same for a medium, so a test can edit a listed picture's size and send it back as an update.
MediaModel modelOf(const MediaEntity &media)
{
    return {media.id(), media.mimeType(), media.size(), IsoDateTime::toText(media.lastModifiedDate())};
}

// A patient the sample list does not contain: creating it grows the list by one. Its upper-case
// last name and lower-case first name come out capitalised, last name first, in notice titles.
PatientModel dupontModel()
{
    return {QStringLiteral("9d3c1e52-0000-4000-8000-00000000d0d0"), QStringLiteral("jean"),
            QStringLiteral("DUPONT"), QStringLiteral("2024-03-01T10:00:00.000Z")};
}

// An uploaded picture whose id has the form of a file name, with a fixed date.
// mediaUploadedMovesTheSlideshow overrides the date to sort it first.
MediaModel uploadedModel()
{
    return {QStringLiteral("IMG_9001.jpg"), QStringLiteral("image/jpeg"), 245760,
            QStringLiteral("2024-05-02T09:30:00.000Z")};
}

// The event comes from the sample user on another workstation, so it passes both the user and
// device filters. mediaId and media stay empty for the caller to fill.
WebSocketEventEntity eventOf(WebSocketEventType type, const std::optional<PatientModel> &patient)
{
    WebSocketEventEntity event;
    event.type = type;
    event.userId = PracticeSimProcess::sampleUserId;
    event.deviceId = otherWorkstation;
    event.patient = patient;
    return event;
}

// An event as the server writes it, from another workstation of the same user.
QJsonObject wireEvent(const QString &type)
{
    // Carries no patient. Callers insert or remove keys before WebSocketEventEntity::fromJson,
    // which lets them test field absence as the server would send it.
    return {{QStringLiteral("type"), type},
            {QStringLiteral("userId"), PracticeSimProcess::sampleUserId},
            {QStringLiteral("deviceId"), otherWorkstation}};
}

// Uses a strict comparison (result < 0), so neighbours that compare equal still count as sorted.
bool isSortedAlphabetically(const QList<PatientEntity> &patients)
{
    return std::is_sorted(patients.cbegin(), patients.cend(),
                          [](const PatientEntity &a, const PatientEntity &b) {
                              return PatientUtility::compareAlphabetically(a, b) < 0;
                          });
}

// A count above one after a repeated event would reveal a duplicate entry. A count of zero proves
// a removal.
qsizetype countId(const QList<PatientEntity> &patients, const QString &id)
{
    return std::count_if(patients.cbegin(), patients.cend(),
                         [&](const PatientEntity &p) { return p.id() == id; });
}

// The media overload, used to prove an upload is listed once and a deletion leaves no entry.
qsizetype countId(const QList<MediaEntity> &medias, const QString &id)
{
    return std::count_if(medias.cbegin(), medias.cend(), [&](const MediaEntity &m) { return m.id() == id; });
}

// Returns the first medium with that id, or nullopt, so a test can compare the stored entity with
// the expected one.
std::optional<MediaEntity> mediaById(const QList<MediaEntity> &medias, const QString &id)
{
    for (const MediaEntity &media : medias) {
        if (media.id() == id)
            return media;
    }
    return std::nullopt;
}

// Builds the URL through the same GetMediaUrlUseCase the handler receives, with the sample user
// id, so a notice's URL can be compared for exact equality.
QUrl thumbnailOf(const MediaEntity &media, const QString &patientId)
{
    return QUrl(
        sl().get<GetMediaUrlUseCase>()->getThumbnailUrl(media, patientId, PracticeSimProcess::sampleUserId));
}

// Where the deviceId of the patient_created event comes from. Stored as int in test rows.
enum Device
{
    thisWorkstation,
    noDevice,
    anotherWorkstation
};

// How a media_deleted event names the picture: its id as listed, its percent-encoding, an id
// containing a literal "%", or an id in no list.
enum MediaIdForm
{
    rawId,
    percentEncodedId,
    literalPercentId,
    unknownId
};

} // namespace

// Changes announced by the practice server for other workstations, applied to the session's
// shared state of this one against the sample practice of the simulator.
class TestApiServerWebSocketEventHandler : public QObject
{
    Q_OBJECT
private:
    // Started once in initTestCase and kept for the whole test case, since every test reads the
    // sample practice from it.
    std::unique_ptr<PracticeSimProcess> m_sim;
    // Shared between the registry filled in initTestCase and every handler. init clears it, so
    // each test sees only its own log entries.
    std::shared_ptr<RecordingLogRepository> m_log = std::make_shared<RecordingLogRepository>();
    // Recreated in init and destroyed in cleanup, so no provider state from one test leaks into
    // the next.
    std::unique_ptr<StateScope> m_scope;
    std::shared_ptr<RecordingFeedback> m_feedback;
    std::unique_ptr<ApiServerWebSocketEventHandler> m_handler;

    // One controller from the service locator serves every test. Its state lives in the scope
    // passed to it, so a new scope starts with no open patient.
    PatientCurrentController &currentPatient() { return *sl().get<PatientCurrentController>(); }

    // The sample patients once loaded; null when they did not load in time.
    std::shared_ptr<PatientListNotifier> loadedPatients()
    {
        // read creates the provider and starts the load. qWaitFor polls with its default timeout
        // and returns false if data never arrives, giving null.
        const auto list = m_scope->read(patientListNotifierProvider());
        return QTest::qWaitFor([&] { return list->state().hasData(); }) ? list : nullptr;
    }

    std::shared_ptr<MediaListNotifier> loadedMedia(const QString &patientId)
    {
        // The media list is a family keyed by patient id, so each patient has its own list and
        // load.
        const auto list = m_scope->read(mediaListNotifierProvider(), patientId);
        return QTest::qWaitFor([&] { return list->state().hasData(); }) ? list : nullptr;
    }

    bool handle(const WebSocketEventEntity &event)
    {
        // Runs the handler's coroutine to the end before returning. Tests wrap this in QVERIFY, so
        // even an event the handler drops must still finish successfully.
        return awaitTask(m_handler->handleEvent(event, *m_scope)).succeeded();
    }

    QList<RecordingLogRepository::Entry> handlerLog() const
    {
        QList<RecordingLogRepository::Entry> lines;
        // Filters on the prefix and keeps the original order, so a test can check both the count
        // and the first entry's level and text.
        for (const auto &entry : m_log->entries) {
            if (entry.message.startsWith(prefix))
                lines.append(entry);
        }
        return lines;
    }

    SharedState sharedState(const QString &patientId)
    {
        // peek instead of read, so taking a snapshot never creates a provider or starts a load
        // that would itself change the state being compared.
        const auto patients = m_scope->peek(patientListNotifierProvider());
        const auto elsewhere = m_scope->peek(websocketCurrentPatientProvider());
        const auto media = m_scope->peek(mediaListNotifierProvider(), patientId);
        // A list that is absent or not yet loaded becomes an empty list. Null providers in the
        // patient, elsewhere or media slots collapse to empty values in the same way.
        return {patients && patients->state().hasData() ? patients->state().value() : QList<PatientEntity>(),
                currentPatient().getCurrentPatient(*m_scope), elsewhere ? elsewhere->value() : std::nullopt,
                media && media->state().hasData() ? media->state().value() : QList<MediaEntity>()};
    }

    // A sample patient one of whose picture ids changes when percent-encoded ("Photo #3.jpg").
    std::optional<std::pair<PatientEntity, MediaEntity>> patientWithEncodablePicture()
    {
        // Reads each patient's media list, which loads it, and stops at the first picture whose id
        // differs from its percent-encoding. If any load times out it gives up with nullopt.
        const auto patients = loadedPatients();
        if (!patients)
            return std::nullopt;
        for (const PatientEntity &patient : patients->state().value()) {
            const auto media = loadedMedia(patient.id());
            if (!media)
                return std::nullopt;
            for (const MediaEntity &picture : media->state().value()) {
                // QUrl::toPercentEncoding leaves letters, digits and "-._~" as they are, so an id
                // such as the uploaded "IMG_9001.jpg" is unchanged and skipped. A space or "#"
                // makes it differ.
                if (QString::fromUtf8(QUrl::toPercentEncoding(picture.id())) != picture.id())
                    return std::pair(patient, picture);
            }
        }
        return std::nullopt;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_sim = std::make_unique<PracticeSimProcess>(PracticeSimProcess::Seed::sample,
                                                     QStringLiteral("127.0.52"));
        // A failure here stops the whole test case, since no test can run without the simulator.
        QVERIFY2(m_sim->isRunning(), qPrintable(m_sim->errorText()));
        // Fills the service locator that init later reads every collaborator from, with logging
        // going to m_log.
        QVERIFY(fillPracticeRegistry(*m_sim, m_log));
    }
    // Clears the service locator after the last test, so registered services do not outlive the
    // simulator.
    void cleanupTestCase() { sl().reset(); }

    // Each test starts from a session that has read nothing yet.
    void init()
    {
        // The new scope means every provider, including the patient and media lists, starts
        // unread.
        m_scope = std::make_unique<StateScope>();
        m_feedback = std::make_shared<RecordingFeedback>();
        // The handler gets the same controller, device id service and URL use case the tests use
        // to build expectations, plus this test's feedback recorder.
        m_handler =
            std::make_unique<ApiServerWebSocketEventHandler>(ApiServerWebSocketEventHandler::Collaborators{
                .log = m_log,
                .currentPatient = sl().get<PatientCurrentController>(),
                .deviceIds = sl().get<DeviceIdService>(),
                .mediaUrls = sl().get<GetMediaUrlUseCase>(),
                .currentId = sl().get<GetCurrentIdUseCase>(),
                .feedback = m_feedback,
                .pictures = sl().get<PictureLoader>(),
            });
        // Cleared after construction and after any earlier test, so handlerLog sees only what
        // event handling writes.
        m_log->entries.clear();
    }
    void cleanup()
    {
        // The handler goes first, then the scope, the reverse of the order init built them in.
        m_handler.reset();
        m_scope.reset();
    }

    // A slideshow of the open patient at `current`, with `pending` camera pictures on their way
    // (kept while the returned holder lives).
    std::pair<std::shared_ptr<RecordingSlideshow>, std::shared_ptr<GatewayPendingMediaHolder>>
    openSlideshow(const PatientEntity &patient, int current, int pending, bool attached)
    {
        // Publishes a RecordingSlideshow on `current`, sets the shared index to the same page and
        // fills the patient's pending camera pictures with `pending` entries.
        auto slideshow = std::make_shared<RecordingSlideshow>(patient.id());
        slideshow->attached = attached;
        slideshow->page = current;
        m_scope->read(slideshowPageControllerProvider())->set(slideshow);
        m_scope->read(slideshowCurrentIndexStateProvider())->set(current);
        auto onTheirWay = m_scope->read(gatewayPendingMediaProvider(), patient.id());
        QMap<QString, QDateTime> files;
        // Distinct file names, so the map holds exactly `pending` entries. The timestamps are
        // simply now.
        for (int i = 0; i < pending; ++i)
            files.insert(QStringLiteral("/dcim/%1.jpg").arg(i), QDateTime::currentDateTime());
        onTheirWay->set(files);
        return {slideshow, onTheirWay};
    }

    // The index the handler moves, read back from its provider rather than from the slideshow
    // object.
    int slideshowIndex() { return m_scope->read(slideshowCurrentIndexStateProvider())->value(); }

    void onlyOtherWorkstationsChangesApply_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<bool>("applied");
        // A patient_created event from this workstation's own device id is already applied here,
        // so it must change nothing.
        QTest::newRow("this workstation") << int(thisWorkstation) << false;
        // An event without deviceId cannot be proved to be this device's own, and is applied like
        // one from elsewhere.
        QTest::newRow("no device named") << int(noDevice) << true;
        QTest::newRow("another workstation") << int(anotherWorkstation) << true;
    }
    void onlyOtherWorkstationsChangesApply()
    {
        QFETCH(int, device);
        QFETCH(bool, applied);
        const auto patients = loadedPatients();
        QVERIFY(patients);
        const qsizetype before = patients->state().value().size();

        QJsonObject json = wireEvent(QStringLiteral("patient_created"));
        json.insert(QStringLiteral("patient"), dupontModel().toJson());
        // Overwrites the wire device id with this workstation's own, or removes the key, before
        // parsing.
        if (device == thisWorkstation)
            json.insert(QStringLiteral("deviceId"), sl().get<DeviceIdService>()->getDeviceId());
        else if (device == noDevice)
            json.remove(QStringLiteral("deviceId"));
        QVERIFY(handle(WebSocketEventEntity::fromJson(json)));

        // The list grows by exactly one only when the event is applied.
        QCOMPARE(patients->state().value().size(), before + (applied ? 1 : 0));
        QCOMPARE(bool(patients->findById(dupontModel().id)), applied);
        // An applied creation shows one notice. An ignored one shows nothing.
        QCOMPARE(m_feedback->notices.size(), applied ? 1 : 0);
        QVERIFY(m_feedback->thumbnailNotices.isEmpty());
        // Ignoring this workstation's own event writes no log line, unlike another user's event,
        // which warns.
        QVERIFY(handlerLog().isEmpty());
    }

    // Whatever the change, another account's event must not touch this session.
    void anotherUsersEventIsDropped_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("patient_created") << int(WebSocketEventType::patientCreated);
        QTest::newRow("patient_deleted of the open patient") << int(WebSocketEventType::patientDeleted);
        QTest::newRow("patient_opened") << int(WebSocketEventType::patientOpened);
        QTest::newRow("media_deleted of the open patient") << int(WebSocketEventType::mediaDeleted);
    }
    void anotherUsersEventIsDropped()
    {
        QFETCH(int, type);
        const auto patients = loadedPatients();
        QVERIFY(patients);
        // Opens the first sample patient and loads its pictures, so the event below targets state
        // that really exists and appears in the snapshot.
        const PatientEntity open = patients->state().value().first();
        currentPatient().setCurrentPatient(open, *m_scope);
        const auto media = loadedMedia(open.id());
        QVERIFY(media && !media->state().value().isEmpty());

        const auto eventType = WebSocketEventType(type);
        WebSocketEventEntity event = eventOf(
            eventType, eventType == WebSocketEventType::patientCreated ? dupontModel() : modelOf(open));
        // Only the user id differs from an applicable event.
        event.userId = QStringLiteral("autre-cabinet@veltaro.test");
        // A real picture id of the open patient, so that a media_deleted event, if applied, would
        // remove something.
        event.mediaId = media->state().value().first().id();
        const SharedState before = sharedState(open.id());
        QVERIFY(handle(event));

        QVERIFY(sharedState(open.id()) == before);
        QVERIFY(m_feedback->shown.isEmpty());
        const auto log = handlerLog();
        // Exactly one warning, naming the wire type and the foreign user id, and nothing else
        // logged.
        QCOMPARE(log.size(), 1);
        QCOMPARE(log.first().level, LogLevel::Warning);
        QCOMPARE(log.first().message, prefix + QStringLiteral("Ignoring %1 event of another user (userId=%2)")
                                                   .arg(webSocketEventTypeWireName(eventType), event.userId));
    }

    void incompleteEventIsDroppedWithAWarning_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("withPatient");
        QTest::addColumn<QString>("warning");
        // Rows for the patient event types, sent with no patient at all. Each expects the warning
        // "<type> event missing patient data".
        const auto missingPatient = [](const char *type) {
            QTest::newRow(type) << QString::fromLatin1(type) << false
                                << QStringLiteral("%1 event missing patient data").arg(QLatin1String(type));
        };
        missingPatient("patient_created");
        missingPatient("patient_updated");
        missingPatient("patient_deleted");
        missingPatient("patient_opened");
        // The media rows do carry a patient but lack the media object or mediaId, so the handler
        // must check that part too.
        QTest::newRow("media_uploaded")
            << QStringLiteral("media_uploaded") << true
            << QStringLiteral("media_uploaded event missing patient or media data");
        QTest::newRow("media_updated") << QStringLiteral("media_updated") << true
                                       << QStringLiteral("media_updated event missing patient or media data");
        QTest::newRow("media_deleted") << QStringLiteral("media_deleted") << true
                                       << QStringLiteral("media_deleted event missing patient or mediaId");
    }
    void incompleteEventIsDroppedWithAWarning()
    {
        QFETCH(QString, type);
        QFETCH(bool, withPatient);
        QFETCH(QString, warning);
        const auto patients = loadedPatients();
        QVERIFY(patients);
        const PatientEntity open = patients->state().value().first();
        currentPatient().setCurrentPatient(open, *m_scope);
        QVERIFY(loadedMedia(open.id()));

        QJsonObject json = wireEvent(type);
        // Only the media rows get the patient. The patient rows stay without one.
        if (withPatient)
            json.insert(QStringLiteral("patient"), modelOf(open).toJson());
        const SharedState before = sharedState(open.id());
        QVERIFY(handle(WebSocketEventEntity::fromJson(json)));

        // A dropped event leaves the snapshot equal and shows the user nothing. Its only trace is
        // the one warning.
        QVERIFY(sharedState(open.id()) == before);
        QVERIFY(m_feedback->shown.isEmpty());
        const auto log = handlerLog();
        QCOMPARE(log.size(), 1);
        QCOMPARE(log.first().level, LogLevel::Warning);
        QCOMPARE(log.first().message, prefix + warning);
    }

    // The load under way answers with the server's list, which has the patient already.
    void patientCreatedWaitsForTheListLoad_data()
    {
        QTest::addColumn<bool>("listRead");
        QTest::newRow("list never read") << false;
        QTest::newRow("list still loading") << true;
    }
    void patientCreatedWaitsForTheListLoad()
    {
        QFETCH(bool, listRead);
        // When listRead is true, the list is read but not awaited, so its load is still under way
        // when the event arrives.
        const auto patients = listRead ? m_scope->read(patientListNotifierProvider()) : nullptr;
        // Precondition: either no list exists yet, or its load has not finished.
        QVERIFY(!patients || patients->state().isLoading());

        QVERIFY(handle(eventOf(WebSocketEventType::patientCreated, dupontModel())));

        const auto log = handlerLog();
        QCOMPARE(log.size(), 1);
        QCOMPARE(log.first().level, LogLevel::Info);
        // Both rows log the same Info line, so a list never read is treated like one still
        // loading.
        QCOMPARE(log.first().message,
                 QStringLiteral(
                     "ApiServerWebSocketEventHandler: Ignoring patient_created - patientList is loading"));
        QVERIFY(m_feedback->shown.isEmpty());
        if (!patients) {
            QVERIFY(!m_scope->peek(patientListNotifierProvider())); // no load started on its behalf
            return;
        }
        // Waits for the load that was under way to finish.
        QTRY_VERIFY(patients->state().hasData());
        // The simulator's list lacks the patient, so its absence proves the handler added nothing
        // to a list in the middle of loading.
        QVERIFY(!patients->findById(dupontModel().id));
    }

    void patientCreatedJoinsTheListOnce_data()
    {
        QTest::addColumn<bool>("isOpen");
        QTest::newRow("another patient") << false;
        QTest::newRow("the open patient") << true;
    }
    void patientCreatedJoinsTheListOnce()
    {
        QFETCH(bool, isOpen);
        const auto patients = loadedPatients();
        QVERIFY(patients);
        const qsizetype before = patients->state().value().size();
        const PatientEntity created = PatientModelToEntityMapper::map(dupontModel());
        // In this row the created patient is already open before it is listed.
        if (isOpen)
            currentPatient().setCurrentPatient(created, *m_scope);

        const auto event = eventOf(WebSocketEventType::patientCreated, dupontModel());
        // The same event twice: the second must replace, not duplicate, the entry.
        QVERIFY(handle(event));
        QVERIFY(handle(event));

        const QList<PatientEntity> listed = patients->state().value();
        // One new entry and one occurrence of the id, with the list still in alphabetical order.
        QCOMPARE(listed.size(), before + 1);
        QCOMPARE(countId(listed, created.id()), 1);
        QCOMPARE(patients->findById(created.id()), created);
        QVERIFY(isSortedAlphabetically(listed));
        // One notice per handled event, so the repeat still informs the user twice.
        QCOMPARE(m_feedback->notices.size(), 2);
        for (const auto &notice : std::as_const(m_feedback->notices)) {
            // The upper-case last name and lower-case first name from the model come out
            // capitalised, last name first.
            QCOMPARE(notice.title, QStringLiteral("Dupont Jean"));
            QCOMPARE(notice.subMessage, QStringLiteral("Patient créé"));
            QCOMPARE(notice.symbol, Symbol::patientAdded);
            // A notice offers to open the patient only when that patient is not already the open
            // one.
            QCOMPARE(notice.patientToOpen, isOpen ? std::nullopt : std::optional(created));
        }
        QVERIFY(m_feedback->thumbnailNotices.isEmpty());
        QVERIFY(handlerLog().isEmpty());
    }

    void patientUpdatedReplacesOrAdds_data()
    {
        QTest::addColumn<bool>("listed");
        QTest::addColumn<bool>("isOpen");
        QTest::newRow("the open patient") << true << true;
        QTest::newRow("a listed patient") << true << false;
        QTest::newRow("a patient the list lacks") << false << false;
    }
    void patientUpdatedReplacesOrAdds()
    {
        QFETCH(bool, listed);
        QFETCH(bool, isOpen);
        const auto patients = loadedPatients();
        QVERIFY(patients);
        const qsizetype before = patients->state().value().size();
        const PatientEntity first = patients->state().value().first();
        const PatientEntity second = patients->state().value().at(1);
        // Row one updates the open (first) patient, row two the second listed one, and row three
        // one the list lacks.
        const PatientEntity target =
            listed ? (isOpen ? first : second) : PatientModelToEntityMapper::map(dupontModel());
        // The open patient is the first one in every row: an update of another one leaves it be.
        currentPatient().setCurrentPatient(first, *m_scope);

        PatientModel renamed = modelOf(target);
        // A new first name with a later modification date, so the replaced entry is
        // distinguishable from the old one.
        renamed.firstName = QStringLiteral("marie-claire");
        renamed.lastModifiedDate = QStringLiteral("2025-01-15T08:45:00.000Z");
        const PatientEntity updated = PatientModelToEntityMapper::map(renamed);
        const auto event = eventOf(WebSocketEventType::patientUpdated, renamed);
        QVERIFY(handle(event));
        // Sent twice, so the third row proves an addition happens only once.
        QVERIFY(handle(event));

        const QList<PatientEntity> after = patients->state().value();
        // A listed patient is replaced in place. An unlisted one is added, growing the list by
        // one.
        QCOMPARE(after.size(), before + (listed ? 0 : 1));
        QCOMPARE(countId(after, updated.id()), 1);
        QCOMPARE(patients->findById(updated.id()), updated);
        // The rename may move the patient, so the list must be re-sorted afterwards.
        QVERIFY(isSortedAlphabetically(after));
        // The open patient takes the updated version only when it is the one updated. Otherwise it
        // is left as it was.
        QCOMPARE(currentPatient().getCurrentPatient(*m_scope), isOpen ? updated : first);
        QCOMPARE(m_feedback->notices.size(), 2);
        // Both notices are alike, so checking the last is enough.
        const auto notice = m_feedback->notices.last();
        QCOMPARE(notice.title, ApiServerWebSocketEventHandler::displayName(updated));
        QCOMPARE(notice.subMessage, QStringLiteral("Patient modifié"));
        QCOMPARE(notice.symbol, Symbol::patientEdited);
        QCOMPARE(notice.patientToOpen, isOpen ? std::nullopt : std::optional(updated));
        QVERIFY(handlerLog().isEmpty());
    }

    void patientDeletedLeavesTheDeletedPatient_data()
    {
        QTest::addColumn<bool>("deletesOpen");
        QTest::addColumn<bool>("opensAnotherDuringDialog");
        QTest::newRow("the open patient") << true << false;
        QTest::newRow("the open patient, another opened behind the dialog") << true << true;
        QTest::newRow("another patient") << false << false;
    }
    void patientDeletedLeavesTheDeletedPatient()
    {
        QFETCH(bool, deletesOpen);
        QFETCH(bool, opensAnotherDuringDialog);
        const auto patients = loadedPatients();
        QVERIFY(patients);
        const qsizetype before = patients->state().value().size();
        const PatientEntity open = patients->state().value().first();
        const PatientEntity other = patients->state().value().at(1);
        const PatientEntity deleted = deletesOpen ? open : other;
        currentPatient().setCurrentPatient(open, *m_scope);
        // Simulates the user opening another patient while the deletion dialog is still shown.
        if (opensAnotherDuringDialog)
            m_feedback->whileDialogOpen = [&] { currentPatient().setCurrentPatient(other, *m_scope); };

        QVERIFY(handle(eventOf(WebSocketEventType::patientDeleted, modelOf(deleted))));

        QCOMPARE(patients->state().value().size(), before - 1);
        QVERIFY(!patients->findById(deleted.id()));
        // Deleting the open patient shows the dialog, waits for it to close, then shows the
        // notice. Deleting another patient shows only the notice.
        const QStringList expectedOrder =
            deletesOpen ? QStringList{QStringLiteral("dialog opened"), QStringLiteral("dialog closed"),
                                      QStringLiteral("notice")}
                        : QStringList{QStringLiteral("notice")};
        QCOMPARE(m_feedback->shown, expectedOrder);
        const auto notice = m_feedback->notices.first();
        QCOMPARE(notice.title, ApiServerWebSocketEventHandler::displayName(deleted));
        QCOMPARE(notice.subMessage, QStringLiteral("Patient supprimé"));
        QCOMPARE(notice.symbol, Symbol::patientDeleted);
        QCOMPARE(notice.patientToOpen, std::nullopt);
        // Another patient deleted leaves the open one open. The open one deleted leaves none open,
        // unless the user opened another during the dialog, which must then stay open.
        const std::optional<PatientEntity> expectedCurrent = !deletesOpen               ? std::optional(open)
                                                             : opensAnotherDuringDialog ? std::optional(other)
                                                                                        : std::nullopt;
        QCOMPARE(currentPatient().getCurrentPatient(*m_scope), expectedCurrent);
        QVERIFY(handlerLog().isEmpty());
    }

    // Nobody stays on the page of a patient that is gone, even while the list reloads; the
    // patient is no longer open elsewhere either.
    void theOpenPatientDeletedWhileTheListLoadsStillLeaves()
    {
        const auto patients = loadedPatients();
        QVERIFY(patients);
        const PatientEntity open = patients->state().value().first();
        currentPatient().setCurrentPatient(open, *m_scope);
        // Marks the patient as open on another workstation too, so the test can see that mark
        // cleared as well.
        m_scope->read(websocketCurrentPatientProvider())->set(open);
        // Drops the loaded list, so the deletion arrives while no list data is present.
        m_scope->invalidate(patientListNotifierProvider());

        QVERIFY(handle(eventOf(WebSocketEventType::patientDeleted, modelOf(open))));

        // Even without list data, the open patient's deletion still brings up the dialog before
        // the notice.
        QCOMPARE(m_feedback->shown, (QStringList{QStringLiteral("dialog opened"),
                                                 QStringLiteral("dialog closed"), QStringLiteral("notice")}));
        QCOMPARE(currentPatient().getCurrentPatient(*m_scope), std::nullopt);
        // The "open elsewhere" mark goes away together with the deleted patient.
        QCOMPARE(m_scope->read(websocketCurrentPatientProvider())->value(), std::nullopt);
    }

    void patientOpenedElsewhereIsFollowed()
    {
        const auto patients = loadedPatients();
        QVERIFY(patients);
        // A patient that is not open here, so following it cannot be confused with this
        // workstation's own choice.
        const PatientEntity patient = patients->state().value().at(1);

        QVERIFY(handle(eventOf(WebSocketEventType::patientOpened, modelOf(patient))));
        QCOMPARE(m_scope->read(websocketCurrentPatientProvider())->value(), patient);

        // patient_closed needs no patient data, unlike patient_opened, and simply clears the mark.
        QJsonObject closed = wireEvent(QStringLiteral("patient_closed"));
        QVERIFY(handle(WebSocketEventEntity::fromJson(closed)));
        QCOMPARE(m_scope->read(websocketCurrentPatientProvider())->value(), std::nullopt);

        QVERIFY(m_feedback->shown.isEmpty());
        QVERIFY(handlerLog().isEmpty());
        // Following a patient opened elsewhere never opens it on this workstation.
        QCOMPARE(currentPatient().getCurrentPatient(*m_scope), std::nullopt);
    }

    void mediaUploaded_data()
    {
        QTest::addColumn<bool>("isOpen");
        QTest::addColumn<bool>("listLoaded");
        QTest::newRow("open patient, pictures shown") << true << true;
        QTest::newRow("open patient, pictures not read yet") << true << false;
        QTest::newRow("another patient, pictures read earlier") << false << true;
        QTest::newRow("another patient, pictures never read") << false << false;
    }
    void mediaUploaded()
    {
        QFETCH(bool, isOpen);
        QFETCH(bool, listLoaded);
        const auto patients = loadedPatients();
        QVERIFY(patients);
        const PatientEntity open = patients->state().value().first();
        const PatientEntity target = isOpen ? open : patients->state().value().at(1);
        currentPatient().setCurrentPatient(open, *m_scope);
        // Only the rows with listLoaded read the target's pictures. The others leave that list
        // unread.
        const auto media = listLoaded ? loadedMedia(target.id()) : nullptr;
        QVERIFY(media || !listLoaded);
        const qsizetype before = media ? media->state().value().size() : 0;

        WebSocketEventEntity event = eventOf(WebSocketEventType::mediaUploaded, modelOf(target));
        event.media = uploadedModel();
        QVERIFY(handle(event));
        // Sent twice, so a loaded list must still hold the upload only once.
        QVERIFY(handle(event));

        const MediaEntity uploaded = MediaModelToEntityMapper::map(uploadedModel());
        // A loaded list receives the new picture once, equal to the mapped model.
        if (media) {
            QCOMPARE(media->state().value().size(), before + 1);
            QCOMPARE(countId(media->state().value(), uploaded.id()), 1);
            QCOMPARE(mediaById(media->state().value(), uploaded.id()), uploaded);
        } else {
            // No load is started for a list nobody reads.
            QVERIFY(!m_scope->peek(mediaListNotifierProvider(), target.id()));
        }
        // Uploads only ever produce thumbnail notices, never plain ones.
        QVERIFY(m_feedback->notices.isEmpty());
        // The open patient's unloaded list makes the handler ignore the upload. Both events log
        // the same Info line, hence two entries.
        if (isOpen && !listLoaded) {
            QVERIFY(m_feedback->thumbnailNotices.isEmpty());
            const auto log = handlerLog();
            QCOMPARE(log.size(), 2);
            QCOMPARE(log.first().level, LogLevel::Info);
            QCOMPARE(log.first().message,
                     QStringLiteral("ApiServerWebSocketEventHandler: Ignoring media_uploaded - "
                                    "mediaList is loading or not initialized"));
            return;
        }
        // Another patient's upload is announced even when that patient's pictures were never read.
        QVERIFY(handlerLog().isEmpty());
        QCOMPARE(m_feedback->thumbnailNotices.size(), 2);
        const auto notice = m_feedback->thumbnailNotices.last();
        QCOMPARE(notice.title, ApiServerWebSocketEventHandler::displayName(target));
        QCOMPARE(notice.subMessage, pictureAddedText);
        // The thumbnail URL of the uploaded picture for the target patient.
        QCOMPARE(notice.thumbnailUrl, thumbnailOf(uploaded, target.id()));
        // The open patient's notice offers nothing to open. Another patient's notice offers to
        // open that patient.
        QCOMPARE(notice.patientToOpen, isOpen ? std::nullopt : std::optional(target));
    }

    void mediaUpdatedReplacesTheEntry_data()
    {
        QTest::addColumn<bool>("isOpen");
        QTest::newRow("open patient") << true;
        QTest::newRow("another patient, pictures read earlier") << false;
    }
    void mediaUpdatedReplacesTheEntry()
    {
        QFETCH(bool, isOpen);
        const auto patients = loadedPatients();
        QVERIFY(patients);
        const PatientEntity open = patients->state().value().first();
        const PatientEntity target = isOpen ? open : patients->state().value().at(1);
        currentPatient().setCurrentPatient(open, *m_scope);
        const auto media = loadedMedia(target.id());
        QVERIFY(media && !media->state().value().isEmpty());
        const QList<MediaEntity> before = media->state().value();
        // The last picture, whose entry the update must replace in place.
        const MediaEntity original = before.last();

        MediaModel retouched = modelOf(original);
        // Only the size changes, by 4096 bytes, so the replaced entry is easy to tell apart from
        // the old one.
        retouched.size += 4096;
        const MediaEntity updated = MediaModelToEntityMapper::map(retouched);
        WebSocketEventEntity event = eventOf(WebSocketEventType::mediaUpdated, modelOf(target));
        event.media = retouched;
        QVERIFY(handle(event));

        const QList<MediaEntity> after = media->state().value();
        // Same count, one entry for the id, and that entry has the new size.
        QCOMPARE(after.size(), before.size());
        QCOMPARE(countId(after, original.id()), 1);
        QCOMPARE(mediaById(after, original.id())->size(), original.size() + 4096);
        QVERIFY(m_feedback->notices.isEmpty());
        QCOMPARE(m_feedback->thumbnailNotices.size(), 1);
        const auto notice = m_feedback->thumbnailNotices.first();
        QCOMPARE(notice.title, ApiServerWebSocketEventHandler::displayName(target));
        QCOMPARE(notice.subMessage, QStringLiteral("Photo retouchée"));
        // The thumbnail is built from the updated picture, not the original.
        QCOMPARE(notice.thumbnailUrl, thumbnailOf(updated, target.id()));
        QCOMPARE(notice.patientToOpen, isOpen ? std::nullopt : std::optional(target));
        QVERIFY(handlerLog().isEmpty());
    }

    // Ids have the form of file names: the server may send them percent-encoded or as they are,
    // and a file name may hold a "%" of its own.
    void mediaDeletedOfTheOpenPatient_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("id");
        // Empty ids in these rows are filled in from the loaded list in the test body.
        QTest::newRow("id as listed") << int(rawId) << QString();
        QTest::newRow("percent-encoded id") << int(percentEncodedId) << QString();
        // These ids contain "%" literally. Each is added to the list first, then deleted under
        // exactly the same id, so it must match as written and not be decoded first.
        QTest::newRow("literal percent sign") << int(literalPercentId) << QStringLiteral("100%.jpg");
        QTest::newRow("literal percent before hex digits")
            << int(literalPercentId) << QStringLiteral("Scan%41.jpg");
        // An id that matches no picture, either as sent or decoded.
        QTest::newRow("unknown id") << int(unknownId) << QStringLiteral("Inconnu%20%C3%A9.jpg");
    }
    void mediaDeletedOfTheOpenPatient()
    {
        QFETCH(int, form);
        QFETCH(QString, id);
        // Needs a sample patient with a picture whose id changes under percent-encoding, or the
        // encoded row would test nothing.
        const auto found = patientWithEncodablePicture();
        QVERIFY(found);
        const auto [open, encodable] = *found;
        currentPatient().setCurrentPatient(open, *m_scope);
        const auto media = loadedMedia(open.id());
        QVERIFY(media);
        std::optional<MediaEntity> expectedGone;
        QString mediaId = id;
        // The raw row deletes the first listed picture by its own id.
        if (form == rawId) {
            expectedGone = media->state().value().first();
            mediaId = expectedGone->id();
        } else if (form == percentEncodedId) {
            expectedGone = encodable;
            // Sends the encoded form. The handler must still find the picture listed under its
            // plain id.
            mediaId = QString::fromUtf8(QUrl::toPercentEncoding(encodable.id()));
        } else if (form == literalPercentId) {
            // Adds a local picture with the literal id of 1024 bytes, dated now.
            expectedGone =
                MediaEntity(id, QDateTime::currentDateTimeUtc(), QStringLiteral("image/jpeg"), 1024);
            media->addMedia(*expectedGone);
        }
        const QList<MediaEntity> before = media->state().value();

        // The event's copy of the patient may be older than the open one: the title follows the
        // open one.
        PatientModel sent = modelOf(open);
        // A last name the open patient does not have, to show the title comes from the open
        // patient.
        sent.lastName = QStringLiteral("ANCIENNOM");
        WebSocketEventEntity event = eventOf(WebSocketEventType::mediaDeleted, sent);
        event.mediaId = mediaId;
        QVERIFY(handle(event));

        const QList<MediaEntity> after = media->state().value();
        const QString title = ApiServerWebSocketEventHandler::displayName(open);
        // A deleted picture leaves the list one shorter, logs nothing and shows one thumbnail
        // notice with no patient to open.
        if (expectedGone) {
            QCOMPARE(after.size(), before.size() - 1);
            QCOMPARE(countId(after, expectedGone->id()), 0);
            QVERIFY(handlerLog().isEmpty());
            QVERIFY(m_feedback->notices.isEmpty());
            QCOMPARE(m_feedback->thumbnailNotices.size(), 1);
            const auto notice = m_feedback->thumbnailNotices.first();
            QCOMPARE(notice.title, title);
            QCOMPARE(notice.subMessage, pictureDeletedText);
            QCOMPARE(notice.thumbnailUrl, thumbnailOf(*expectedGone, open.id()));
            QCOMPARE(notice.patientToOpen, std::nullopt);
            return;
        }
        // An unknown id leaves the list unchanged, logs one warning with the id as sent and
        // decoded, and falls back to a plain notice without thumbnail.
        QCOMPARE(after, before);
        const auto log = handlerLog();
        QCOMPARE(log.size(), 1);
        QCOMPARE(log.first().level, LogLevel::Warning);
        QCOMPARE(log.first().message,
                 prefix +
                     QStringLiteral("Media with id Inconnu%20%C3%A9.jpg (decoded: Inconnu é.jpg) not found "
                                    "in local list for patient %1")
                         .arg(open.id()));
        QVERIFY(m_feedback->thumbnailNotices.isEmpty());
        QCOMPARE(m_feedback->notices.size(), 1);
        const auto notice = m_feedback->notices.first();
        QCOMPARE(notice.title, title);
        QCOMPARE(notice.subMessage, pictureDeletedText);
        QCOMPARE(notice.symbol, Symbol::pictureDeleted);
        QCOMPARE(notice.patientToOpen, std::nullopt);
    }

    void mediaDeletedOfAnotherPatient_data()
    {
        QTest::addColumn<bool>("listLoaded");
        QTest::newRow("pictures never read") << false;
        QTest::newRow("pictures read earlier") << true;
    }
    void mediaDeletedOfAnotherPatient()
    {
        QFETCH(bool, listLoaded);
        const auto patients = loadedPatients();
        QVERIFY(patients);
        const PatientEntity open = patients->state().value().first();
        const PatientEntity other = patients->state().value().at(1);
        currentPatient().setCurrentPatient(open, *m_scope);
        // Read once to learn a real id; dropped again when the list must be one never read.
        QString mediaId;
        // Kept after the block ends, so the expected thumbnail can be built from the picture once
        // it is gone.
        std::optional<MediaEntity> picture;
        qsizetype before = 0;
        {
            // The list pointer is released at the end of this block, so the invalidate below can
            // drop the list entirely.
            const auto media = loadedMedia(other.id());
            QVERIFY(media && !media->state().value().isEmpty());
            picture = media->state().value().first();
            mediaId = picture->id();
            before = media->state().value().size();
        }
        // The "never read" row drops the list again, so the event finds no media list for that
        // patient.
        if (!listLoaded)
            m_scope->invalidate(mediaListNotifierProvider(), other.id());

        WebSocketEventEntity event = eventOf(WebSocketEventType::mediaDeleted, modelOf(other));
        event.mediaId = mediaId;
        QVERIFY(handle(event));

        QVERIFY(handlerLog().isEmpty());
        QCOMPARE(currentPatient().getCurrentPatient(*m_scope), open);
        const QString title = ApiServerWebSocketEventHandler::displayName(other);
        if (!listLoaded) {
            // No load is started on the event's behalf, and a plain notice replaces the thumbnail
            // one.
            QVERIFY(!m_scope->peek(mediaListNotifierProvider(), other.id()));
            QVERIFY(m_feedback->thumbnailNotices.isEmpty());
            QCOMPARE(m_feedback->notices.size(), 1);
            const auto notice = m_feedback->notices.first();
            QCOMPARE(notice.title, title);
            QCOMPARE(notice.subMessage, pictureDeletedText);
            QCOMPARE(notice.symbol, Symbol::pictureDeleted);
            // Another patient's notice offers to open that patient in both rows.
            QCOMPARE(notice.patientToOpen, other);
            return;
        }
        const auto media = m_scope->peek(mediaListNotifierProvider(), other.id());
        QVERIFY(media);
        // A loaded list loses exactly the named picture.
        QCOMPARE(media->state().value().size(), before - 1);
        QCOMPARE(countId(media->state().value(), mediaId), 0);
        QVERIFY(m_feedback->notices.isEmpty());
        QCOMPARE(m_feedback->thumbnailNotices.size(), 1);
        const auto notice = m_feedback->thumbnailNotices.first();
        QCOMPARE(notice.title, title);
        QCOMPARE(notice.subMessage, pictureDeletedText);
        QCOMPARE(notice.thumbnailUrl, thumbnailOf(*picture, other.id()));
        QCOMPARE(notice.patientToOpen, other);
    }

    // The slideshow follows a picture added elsewhere when the user looks at a picture.
    void mediaUploadedMovesTheSlideshow_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("attached");
        QTest::addColumn<int>("expected");
        // Two pending camera pictures sit on pages 0 and 1, so page 3 shows the second medium. The
        // new picture sorts first in the media list, so the slideshow moves to page 2 + 0 = 2.
        QTest::newRow("on position 3, two pending, the new one sorted first") << 3 << true << 2;
        // Page 1 is a camera picture, so the slideshow stays.
        QTest::newRow("on a camera picture") << 1 << true << 1;
        // A detached slideshow is not moved.
        QTest::newRow("slideshow closed") << 3 << false << 3;
    }
    void mediaUploadedMovesTheSlideshow()
    {
        QFETCH(int, current);
        QFETCH(bool, attached);
        QFETCH(int, expected);
        const auto patients = loadedPatients();
        QVERIFY(patients);
        const PatientEntity open = patients->state().value().first();
        currentPatient().setCurrentPatient(open, *m_scope);
        QVERIFY(loadedMedia(open.id()));
        // Always two pending pictures, kept for the test through `pending`.
        const auto [slideshow, pending] = openSlideshow(open, current, 2, attached);

        WebSocketEventEntity event = eventOf(WebSocketEventType::mediaUploaded, modelOf(open));
        MediaModel newest = uploadedModel();
        // Dated now, so the upload sorts first in the media list, as the next check confirms.
        newest.mediaDate = IsoDateTime::toText(QDateTime::currentDateTimeUtc());
        event.media = newest;
        QVERIFY(handle(event));

        QCOMPARE(m_scope->read(mediaListNotifierProvider(), open.id())->state().value().first().id(),
                 newest.id);
        QCOMPARE(slideshowIndex(), expected);
        // An animation happens only when the page changes, and then exactly one to the expected
        // page.
        QCOMPARE(slideshow->animatedTo, expected == current ? QList<int>() : QList<int>{expected});
        QVERIFY(!slideshow->closed);
    }

    void mediaDeletedMovesTheSlideshow_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("pending");
        QTest::addColumn<int>("remaining");
        QTest::addColumn<int>("deleted");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("closed");
        // With one pending picture, page 3 is medium 2. Deleting medium 0 shifts it to medium 1,
        // that is page 1 + 1 = 2.
        QTest::newRow("before the current one") << 3 << 1 << 5 << 0 << 2 << false;
        // Page 5 is medium 4, the last of five. Deleting it moves back to the new last, medium 3
        // on page 4.
        QTest::newRow("the current one, the last of the list") << 5 << 1 << 5 << 4 << 4 << false;
        // Deleting the only medium with nothing pending closes the slideshow, keeping index 0 with
        // no animation.
        QTest::newRow("the last remaining medium") << 0 << 0 << 1 << 0 << 0 << true;
    }
    void mediaDeletedMovesTheSlideshow()
    {
        QFETCH(int, current);
        QFETCH(int, pending);
        QFETCH(int, remaining);
        QFETCH(int, deleted);
        QFETCH(int, expected);
        QFETCH(bool, closed);
        const auto patients = loadedPatients();
        QVERIFY(patients);
        const PatientEntity open = patients->state().value().first();
        currentPatient().setCurrentPatient(open, *m_scope);
        const auto media = loadedMedia(open.id());
        QVERIFY(media && media->state().value().size() >= remaining);
        // Trims only the local list, from its end, to exactly `remaining` pictures, so page
        // numbers in the rows match.
        while (media->state().value().size() > remaining)
            media->removeMedia(media->state().value().last());
        const auto [slideshow, onTheirWay] = openSlideshow(open, current, pending, true);

        WebSocketEventEntity event = eventOf(WebSocketEventType::mediaDeleted, modelOf(open));
        // Names the medium at position `deleted` in the trimmed list.
        event.mediaId = media->state().value().at(deleted).id();
        QVERIFY(handle(event));

        QCOMPARE(media->state().value().size(), remaining - 1);
        QCOMPARE(slideshow->closed, closed);
        QCOMPARE(slideshowIndex(), expected);
        // A slideshow that stays open animates exactly once, to the expected page. A closed one
        // does not animate.
        QCOMPARE(slideshow->animatedTo, closed ? QList<int>() : QList<int>{expected});
    }
};

VELTARO_TEST_MAIN(TestApiServerWebSocketEventHandler)
#include "test_api_server_web_socket_event_handler.moc"
