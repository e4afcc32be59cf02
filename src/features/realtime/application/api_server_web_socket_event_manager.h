#pragma once

#include "core/managers/i_background_manager.h"
#include "features/api_server/domain/entities/web_socket_event_entity.h"

#include <QMetaObject>

#include <deque>
#include <memory>

class ApiServerWebSocketEventHandler;
class ApiServerWebSocketService;
class StateScope;

// Hands every event of the real-time channel to the handler, one at a time and in order: a
// handler waiting for the user (the deleted-patient dialog) holds the later ones back. Events
// that arrive while it is stopped are lost; the channel keeps none.
class ApiServerWebSocketEventManager final : public IBackgroundManager
{
public:
    ApiServerWebSocketEventManager(std::shared_ptr<ApiServerWebSocketService> service,
                                   std::shared_ptr<ApiServerWebSocketEventHandler> handler,
                                   std::shared_ptr<StateScope> scope);
    ~ApiServerWebSocketEventManager() override;

    void start() override;
    void stop() override;

    std::size_t waiting() const;

private:
    struct Queue
    {
        std::deque<WebSocketEventEntity> events;
        bool running = false;
        bool draining = false;
    };

    void enqueue(const WebSocketEventEntity &event);

    std::shared_ptr<ApiServerWebSocketService> m_service;
    std::shared_ptr<ApiServerWebSocketEventHandler> m_handler;
    std::shared_ptr<StateScope> m_scope;
    // Shared with the draining coroutine, which may outlive the manager by one event.
    std::shared_ptr<Queue> m_queue = std::make_shared<Queue>();
    QMetaObject::Connection m_subscription;
};
