#pragma once

#include "patient_record.h"
#include "sim_request.h"
#include "sim_response.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

class EventHub;
class PracticeStore;
class RestRouter;

// /sim/workstation/stream: another workstation adding and deleting pictures of one patient at a
// steady rate, for load tests of the clients' real-time channel. The events alternate
// media_uploaded (a new picture, dated now, shaped like the upload route's event) and
// media_deleted (that same picture), so that the patient's list keeps its size. They go to the
// user's sockets only: the store is left alone, at a thousand changes a second its file could
// not keep up. Each event id, "stream-<sequence>-<microseconds since the epoch>", carries the
// moment it was sent, from which a client on the same machine can tell how late it shows it.
class WorkstationStream final : public QObject
{
    Q_OBJECT

public:
    static constexpr double maxEventsPerSecond = 10000;
    static constexpr qint64 maxCount = 10000000;

    WorkstationStream(RestRouter &router, PracticeStore &store, EventHub &events, QObject *parent = nullptr);

    // POST starts a stream (replacing a running one); GET tells how far the last one went.
    SimResponse handle(const SimRequest &request);

private:
    struct Run
    {
        QString userId;
        QString deviceId;
        PatientRecord patient;
        double eventsPerSecond = 0;
        qint64 count = 0;
        qint64 sent = 0;
        quint64 generation = 0;
        QString lastEventId;
    };

    SimResponse start(const SimRequest &request);
    SimResponse progress() const;
    void tick();
    void sendNext();

    RestRouter &m_router;
    PracticeStore &m_store;
    EventHub &m_events;
    QTimer m_timer;
    QElapsedTimer m_clock;
    std::optional<Run> m_run;
    bool m_running = false;
    // Never reset, so that event ids and picture ids stay unique across streams.
    quint64 m_sequence = 0;
    quint64 m_generation = 0;
};
