/*
 * Owns one background manager per slot in a std::map keyed by slot, and starts and stops them as a
 * group. install refuses a taken slot and starts a manager that arrives while the stack runs.
 * startAll goes through the slots in declared order and stopAll in reverse; each does nothing when
 * the stack is already in the state it asks for. The destructor stops whatever is still running.
 */
#include "core/presentation/managers/background_manager_stack.h"

#include "core/di/programming_error.h"

QString backgroundManagerSlotName(BackgroundManagerSlot slot)
{
    switch (slot) {
    case BackgroundManagerSlot::apiServerSync:
        return QStringLiteral("ApiServerSyncManager");
    case BackgroundManagerSlot::apiServerWebSocketSync:
        return QStringLiteral("ApiServerWebSocketSyncManager");
    case BackgroundManagerSlot::apiServerWebSocketEvent:
        return QStringLiteral("ApiServerWebSocketEventManager");
    case BackgroundManagerSlot::userStatsSync:
        return QStringLiteral("UserStatsSyncManager");
    case BackgroundManagerSlot::accessGateSync:
        return QStringLiteral("AccessGateSyncManager");
    case BackgroundManagerSlot::accessGateOverlay:
        return QStringLiteral("AccessGateOverlay");
    case BackgroundManagerSlot::gatewayMediaSync:
        return QStringLiteral("GatewayMediaSyncManager");
    case BackgroundManagerSlot::accessPointSync:
        return QStringLiteral("AccessPointSyncManager");
    }
    return {};
}

void BackgroundManagerStack::install(BackgroundManagerSlot slot, std::unique_ptr<IBackgroundManager> manager)
{
    // A duplicate slot is a programming error: the installed manager stays, and the new one is
    // destroyed with the argument.
    if (m_managers.contains(slot))
        throw ProgrammingError("Background manager slot " + backgroundManagerSlotName(slot).toStdString() +
                               " is taken already");
    // Started before it joins the map, so a start() that throws leaves the slot free.
    if (m_running)
        manager->start();
    m_managers.emplace(slot, std::move(manager));
}

void BackgroundManagerStack::startAll()
{
    if (m_running)
        return;
    m_running = true;
    // std::map keeps the slots in their declared order.
    for (auto &[slot, manager] : m_managers)
        manager->start();
}

void BackgroundManagerStack::stopAll()
{
    if (!m_running)
        return;
    m_running = false;
    // Reverse order: each manager stops before the ones that were started ahead of it.
    for (auto it = m_managers.rbegin(); it != m_managers.rend(); ++it)
        it->second->stop();
}

BackgroundManagerStack::~BackgroundManagerStack()
{
    stopAll();
}
