/*
 * Queues the socket service's events and drains them in a coroutine, one at a time, awaiting each
 * handler call before taking the next. enqueue schedules a drain on a later event loop pass only
 * when none is pending or running. The draining flag in the shared Queue is what keeps that to one
 * drain, and only the drain clears it, once the queue is empty or running has gone false. stop()
 * disconnects, clears the queue and lowers running, so a drain in progress ends after the event it
 * is awaiting.
 */
#include "features/realtime/application/api_server_web_socket_event_manager.h"

#include "core/state/state_scope.h"
#include "core/utils/guarded_zone.h"
#include "core/utils/next_event_loop_pass.h"
#include "features/api_server/application/api_server_web_socket_service.h"
#include "features/realtime/application/api_server_web_socket_event_handler.h"

#include <QElapsedTimer>

#include <chrono>
#include <utility>

namespace {

// Events come in bursts (a colleague's import, a reconnection): they are handled in slices of
// about half a frame, and the window paints between slices instead of freezing until the last.
constexpr auto slice = std::chrono::milliseconds(8);

// Handles events until about 8 ms have gone, then yields one event loop pass. With events of 3 ms
// each, the checks at 0, 3 and 6 ms each handle one, and the check at 9 ms yields. Queue, handler
// and scope come as shared pointers, so they stay alive if the manager goes away mid-drain.
template <typename Queue>
QCoro::Task<> drain(QObject *context, std::shared_ptr<Queue> queue,
                    std::shared_ptr<ApiServerWebSocketEventHandler> handler,
                    std::shared_ptr<StateScope> scope)
{
    QElapsedTimer sliceClock;
    sliceClock.start();
    // Both conditions are read again after each awaited event, so a stop() made while the handler
    // waits ends the loop once that event is done.
    while (queue->running && !queue->events.empty()) {
        if (sliceClock.elapsed() >= slice.count()) {
            co_await NextEventLoopPass(context);
            sliceClock.restart();
            continue;
        }
        // The event is taken off before the await, so events enqueued during handling line up
        // behind it and it is never handled twice.
        WebSocketEventEntity event = std::move(queue->events.front());
        queue->events.pop_front();
        co_await handler->handleEvent(std::move(event), *scope);
    }
    // Until this line, enqueue only appends; the next event after it schedules a new drain.
    queue->draining = false;
}

} // namespace

ApiServerWebSocketEventManager::ApiServerWebSocketEventManager(
    std::shared_ptr<ApiServerWebSocketService> service,
    std::shared_ptr<ApiServerWebSocketEventHandler> handler, std::shared_ptr<StateScope> scope)
    : m_service(std::move(service))
    , m_handler(std::move(handler))
    , m_scope(std::move(scope))
{}

ApiServerWebSocketEventManager::~ApiServerWebSocketEventManager()
{
    // Disconnecting here keeps the signal from reaching the lambda that captures this after
    // destruction.
    stop();
}

void ApiServerWebSocketEventManager::start()
{
    // A second start() would otherwise connect the signal twice and queue each event twice.
    if (m_queue->running)
        return;
    m_queue->running = true;
    m_subscription =
        QObject::connect(m_service.get(), &ApiServerWebSocketService::eventReceived, m_service.get(),
                         [this](const WebSocketEventEntity &event) { enqueue(event); });
}

void ApiServerWebSocketEventManager::stop()
{
    QObject::disconnect(m_subscription);
    m_queue->running = false;
    m_queue->events.clear();
}

// Counts events not yet taken by the drain; the one being handled is not included.
std::size_t ApiServerWebSocketEventManager::waiting() const
{
    return m_queue->events.size();
}

void ApiServerWebSocketEventManager::enqueue(const WebSocketEventEntity &event)
{
    m_queue->events.push_back(event);
    if (m_queue->draining)
        return;
    // Not inside the socket's own signal: the socket hands over all it has read first.
    m_queue->draining = true;
    QObject *const context = m_service.get();
    QMetaObject::invokeMethod(
        context,
        [context, queue = m_queue, handler = m_handler, scope = m_scope] {
            GuardedZone::spawn(drain(context, queue, handler, scope));
        },
        Qt::QueuedConnection);
}
