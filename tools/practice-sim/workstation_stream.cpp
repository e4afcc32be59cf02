/*
 * Runs the stream endpoint of the simulated workstation. POST checks the body, copies the patient
 * from the store with its media list emptied, then starts a precise timer and a clock. Each tick
 * works out how many events the time since the start calls for and sends them through the
 * EventHub. Each event adds or deletes a picture, in turn. GET reports on the latest run. start,
 * tick and progress share m_run, m_running, m_clock and m_timer, and a new POST overwrites all
 * four, so only one stream is ever live.
 */
#include "workstation_stream.h"

#include "control_body.h"
#include "event_hub.h"
#include "media_record.h"
#include "practice_store.h"
#include "rest_router.h"
#include "sim_log.h"
#include "workstation_control.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {
// What a phone picture weighs; the number is only shown, nothing is stored.
constexpr qint64 kPictureSize = 2457600;

// Uses wall-clock time rather than a steady clock, so that a client on the same machine can
// compare the value in an event id with its own clock.
qint64 microsecondsSinceEpoch()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}
} // namespace

WorkstationStream::WorkstationStream(RestRouter &router, PracticeStore &store, EventHub &events,
                                     QObject *parent)
    : QObject(parent)
    , m_router(router)
    , m_store(store)
    , m_events(events)
{
    // A coarse timer may fire up to 5% late, which a steady rate cannot afford.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &WorkstationStream::tick);
}

SimResponse WorkstationStream::handle(const SimRequest &request)
{
    if (request.method == QLatin1String("POST"))
        return start(request);
    if (request.method == QLatin1String("GET"))
        return progress();
    return ControlBody::methodNotAllowed(request.rawPath, "GET, POST");
}

SimResponse WorkstationStream::start(const SimRequest &request)
{
    // Gives either the parsed object or a ready refusal response, which is passed back unchanged.
    const std::variant<QJsonObject, SimResponse> body = ControlBody::read(request);
    if (const SimResponse *refusal = std::get_if<SimResponse>(&body))
        return *refusal;
    const QJsonObject &object = std::get<QJsonObject>(body);
    const QStringList allowed = {QStringLiteral("userId"), QStringLiteral("patientId"),
                                 QStringLiteral("eventsPerSecond"), QStringLiteral("count"),
                                 QStringLiteral("deviceId")};
    if (std::optional<SimResponse> unknown =
            ControlBody::unknownField(object, allowed, QStringLiteral("a stream")))
        return *unknown;
    // toString() yields an empty string for a missing field and for a non-text one, so a numeric
    // userId is refused here as well.
    for (const QString &name : {QStringLiteral("userId"), QStringLiteral("patientId")}) {
        if (object.value(name).toString().isEmpty())
            return ControlBody::invalid(QStringLiteral("A stream needs the text \"%1\"").arg(name));
    }
    const QJsonValue deviceValue = object.value(QStringLiteral("deviceId"));
    // A missing deviceId means the default one. A present but null, numeric or empty deviceId is
    // refused.
    if (!deviceValue.isUndefined() && (!deviceValue.isString() || deviceValue.toString().isEmpty()))
        return ControlBody::invalid(
            QStringLiteral("\"deviceId\" must be a non-empty text; leave it out for %1")
                .arg(WorkstationControl::defaultDeviceId));
    // The default -1 turns a missing or non-numeric field into a value that fails the test. For
    // example, 10000 passes and 10001 is refused.
    const double rate = object.value(QStringLiteral("eventsPerSecond")).toDouble(-1);
    if (!(rate > 0 && rate <= maxEventsPerSecond))
        return ControlBody::invalid(QStringLiteral("\"eventsPerSecond\" must be a number above 0, at most %1")
                                        .arg(maxEventsPerSecond));
    const double count = object.value(QStringLiteral("count")).toDouble(-1);
    // 2.5 fails the floor test, and a missing count (-1) fails count < 1.
    if (count != std::floor(count) || count < 1 || count > static_cast<double>(maxCount))
        return ControlBody::invalid(
            QStringLiteral("\"count\" must be a whole number from 1 to %1").arg(maxCount));

    const QString userId = object.value(QStringLiteral("userId")).toString();
    const QString patientId = object.value(QStringLiteral("patientId")).toString();
    // Any response from the router is returned as it stands. The dereference of m_store.patient
    // below runs only after this check has passed.
    if (std::optional<SimResponse> missing = m_router.missingTarget(userId, patientId, {}))
        return *missing;

    // The old run's progress is logged before it is overwritten. Its unsent events are dropped
    // because m_run is replaced and the clock restarts.
    if (m_running)
        logTraffic(QStringLiteral("control: stream %1 replaced after %2 of %3 event(s)")
                       .arg(m_run->generation)
                       .arg(m_run->sent)
                       .arg(m_run->count));
    Run run;
    run.userId = userId;
    run.deviceId = deviceValue.toString(WorkstationControl::defaultDeviceId);
    run.patient = *m_store.patient(userId, patientId);
    run.patient.media.clear();
    run.eventsPerSecond = rate;
    run.count = static_cast<qint64>(count);
    // The generation appears in the media ids, so pictures from different streams never share a
    // name.
    run.generation = ++m_generation;
    m_run = run;
    m_running = true;
    // Ticks of at least a millisecond; faster rates send several events per tick, as many as
    // the time since the start asks for, so that the average holds whatever the timer's jitter.
    const int interval = std::clamp(static_cast<int>(1000 / rate), 1, 1000);
    // Restarting the clock makes "due" count from this run's start, not from a replaced run's
    // start.
    m_clock.start();
    // Rate 0.5 gives 2000 ms, clamped to 1000. Rate 250 gives 4 ms. Rate 5000 gives 0, raised to 1
    // ms, and each tick then sends about five events.
    m_timer.start(interval);
    logTraffic(QStringLiteral("control: stream %1 of %2 event(s) at %3/s for userId=%4 patientId=%5 as %6")
                   .arg(run.generation)
                   .arg(run.count)
                   .arg(rate)
                   .arg(userId, patientId, run.deviceId));
    return SimResponse::json(202, QJsonObject{
                                      {QStringLiteral("stream"), static_cast<double>(run.generation)},
                                      {QStringLiteral("count"), static_cast<double>(run.count)},
                                      {QStringLiteral("eventsPerSecond"), rate},
                                      {QStringLiteral("intervalMs"), interval},
                                  });
}

SimResponse WorkstationStream::progress() const
{
    // No stream has been started since launch.
    if (!m_run)
        return SimResponse::json(200, QJsonObject{{QStringLiteral("running"), false},
                                                  {QStringLiteral("sent"), 0},
                                                  {QStringLiteral("count"), 0}});
    return SimResponse::json(200, QJsonObject{
                                      {QStringLiteral("running"), m_running},
                                      {QStringLiteral("stream"), static_cast<double>(m_run->generation)},
                                      {QStringLiteral("sent"), static_cast<double>(m_run->sent)},
                                      {QStringLiteral("count"), static_cast<double>(m_run->count)},
                                      {QStringLiteral("eventsPerSecond"), m_run->eventsPerSecond},
                                      {QStringLiteral("elapsedMs"), static_cast<double>(m_clock.elapsed())},
                                      {QStringLiteral("lastEventId"), m_run->lastEventId},
                                  });
}

void WorkstationStream::tick()
{
    if (!m_running)
        return;
    // Event n is due n / rate seconds after the start, give or take half a period so that a
    // tick firing a hair early does not leave it for the next one.
    const double elapsedSeconds = static_cast<double>(m_clock.nsecsElapsed()) / 1e9;
    // At 100/s and 0.237 s elapsed, due is llround(23.7) = 24. The min keeps the last tick from
    // going past count.
    const qint64 due = std::min(m_run->count, std::llround(elapsedSeconds * m_run->eventsPerSecond));
    // After a late tick, every overdue event goes out at once, so the average rate holds.
    while (m_run->sent < due)
        sendNext();
    if (m_run->sent < m_run->count)
        return;
    // m_run is kept after the stop so that GET can still report the finished run.
    m_timer.stop();
    m_running = false;
    logTraffic(QStringLiteral("control: stream %1 done, %2 event(s) in %3 ms")
                   .arg(m_run->generation)
                   .arg(m_run->sent)
                   .arg(m_clock.elapsed()));
}

void WorkstationStream::sendNext()
{
    Run &run = *m_run;
    const qint64 sentAt = microsecondsSinceEpoch();
    const QString eventId = QStringLiteral("stream-%1-%2").arg(++m_sequence).arg(sentAt);
    // Even events add picture n / 2, odd ones delete it again.
    const qint64 picture = run.sent / 2;
    const QString mediaId = QStringLiteral("STREAM_%1_%2.jpg").arg(run.generation).arg(picture);
    // The date comes from the same reading as the event id, so the two agree to the millisecond.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(sentAt / 1000, Qt::UTC);
    // A real change touches the patient.
    run.patient.lastModifiedDate = now;
    if (run.sent % 2 == 0) {
        MediaRecord medium;
        medium.id = mediaId;
        medium.mimeType = QStringLiteral("image/jpeg");
        medium.size = kPictureSize;
        medium.mediaDate = now;
        m_events.publishQuietly(
            run.userId, QStringLiteral("media_uploaded"), run.deviceId, eventId,
            {{QStringLiteral("patient"), run.patient.toWire()}, {QStringLiteral("media"), medium.toWire()}});
    } else {
        m_events.publishQuietly(
            run.userId, QStringLiteral("media_deleted"), run.deviceId, eventId,
            {{QStringLiteral("patient"), run.patient.toWire()}, {QStringLiteral("mediaId"), mediaId}});
    }
    // sent is increased last, because the picture number and the add-or-delete choice above read
    // its old value.
    run.lastEventId = eventId;
    ++run.sent;
}
