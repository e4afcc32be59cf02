#pragma once

#include "core/managers/i_background_manager.h"
#include "core/presentation/managers/background_manager_slot.h"

#include <map>
#include <memory>

// The background managers of the root application object, held in their fixed order. Each
// feature puts its manager in its slot; the stack starts them in slot order with the first
// frame and stops them in reverse order at the end.
class BackgroundManagerStack
{
public:
    BackgroundManagerStack() = default;
    BackgroundManagerStack(BackgroundManagerStack &&) = default;
    BackgroundManagerStack &operator=(BackgroundManagerStack &&) = default;
    BackgroundManagerStack(const BackgroundManagerStack &) = delete;
    BackgroundManagerStack &operator=(const BackgroundManagerStack &) = delete;

    void install(BackgroundManagerSlot slot, std::unique_ptr<IBackgroundManager> manager);
    bool has(BackgroundManagerSlot slot) const { return m_managers.contains(slot); }
    bool isRunning() const { return m_running; }

    void startAll();
    void stopAll();

    ~BackgroundManagerStack();

private:
    std::map<BackgroundManagerSlot, std::unique_ptr<IBackgroundManager>> m_managers;
    bool m_running = false;
};
