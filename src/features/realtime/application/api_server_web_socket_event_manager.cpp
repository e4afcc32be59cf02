#include "features/realtime/application/api_server_web_socket_event_manager.h"

#include "core/state/state_scope.h"
#include "core/utils/guarded_zone.h"
#include "features/api_server/application/api_server_web_socket_service.h"
#include "features/realtime/application/api_server_web_socket_event_handler.h"

#include <utility>

namespace {

template <typename Queue>
QCoro::Task<> drain(std::shared_ptr<Queue> queue, std::shared_ptr<ApiServerWebSocketEventHandler> handler,
                    std::shared_ptr<StateScope> scope)
{
    queue->draining = true;
    while (queue->running && !queue->events.empty()) {
        WebSocketEventEntity event = std::move(queue->events.front());
        queue->events.pop_front();
        co_await handler->handleEvent(std::move(event), *scope);
    }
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
    stop();
}

void ApiServerWebSocketEventManager::start()
{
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

std::size_t ApiServerWebSocketEventManager::waiting() const
{
    return m_queue->events.size();
}

void ApiServerWebSocketEventManager::enqueue(const WebSocketEventEntity &event)
{
    m_queue->events.push_back(event);
    if (!m_queue->draining)
        GuardedZone::spawn(drain(m_queue, m_handler, m_scope));
}
