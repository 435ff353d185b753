/*
 * Keeps one listener list per event type and walks it by index when an event is sent. Each list
 * has a depth counter, raised for the length of a walk, which tells removal whether it may erase
 * entries or must only null them. The walk that brings the depth back to zero sweeps out the
 * nulls.
 */
#include "events/Dispatcher.h"

#include <algorithm>

#include "events/Listener.h"

Dispatcher::Dispatcher() {
    const BaseEvent::EVENT_TYPE types[] = {
        BaseEvent::WHITE_FLASH,    BaseEvent::FRAME_FREEZE, BaseEvent::MISSION_FINISHED, BaseEvent::MISSION_REPLACED,
        BaseEvent::COINS_BALANCE,  BaseEvent::COLLECT_REWARD, BaseEvent::PAUSE,          BaseEvent::RESUME,
        BaseEvent::OVERLAY_OPENED, BaseEvent::CLOSE_LAYER,  BaseEvent::SKIN_CHANGED,     BaseEvent::COLLIDER_DESTROYED,
    };
    // Indexing the map creates the node, so a type missing from this array would get its node and
    // list memory on first use instead.
    for (BaseEvent::EVENT_TYPE type : types) slots_[type].listeners.reserve(RESERVED_LISTENERS);
}

Dispatcher* Dispatcher::getInstance() {
    static Dispatcher* instance = new Dispatcher();
    return instance;
}

void Dispatcher::addListener(BaseEvent::EVENT_TYPE type, Listener* listener) {
    slots_[type].listeners.push_back(listener);
}

void Dispatcher::removeListener(BaseEvent::EVENT_TYPE type, Listener* listener) {
    auto it = slots_.find(type);
    if (it == slots_.end() || listener == nullptr) return;
    Slot& slot = it->second;
    if (slot.dispatchDepth > 0) {
        // A dispatch is walking this list by index: keep positions stable.
        for (Listener*& entry : slot.listeners) {
            if (entry == listener) {
                entry = nullptr;
                slot.hasHoles = true;
            }
        }
        return;
    }
    slot.listeners.erase(std::remove(slot.listeners.begin(), slot.listeners.end(), listener),
                         slot.listeners.end());
}

void Dispatcher::dispatchEvent(BaseEvent& event) {
    // std::map nodes are stable, so this reference survives insertions made by
    // nested dispatches of other types.
    Slot& slot = slots_[event.getType()];
    // Listeners appended during this dispatch lie beyond `count` and are not called.
    const std::size_t count = slot.listeners.size();
    // A counter, not a flag, because a handler may send the same type again: the inner walk goes
    // from 1 to 2 and back to 1, and leaves the nulls to the outer one.
    ++slot.dispatchDepth;
    for (std::size_t i = 0; i < count; ++i) {
        // Read by index on each turn: a listener added by a handler may make the vector
        // reallocate, which would invalidate an iterator.
        Listener* listener = slot.listeners[i];
        if (listener != nullptr) listener->notify(event);
    }
    --slot.dispatchDepth;
    if (slot.dispatchDepth == 0 && slot.hasHoles) {
        slot.listeners.erase(std::remove(slot.listeners.begin(), slot.listeners.end(), nullptr),
                             slot.listeners.end());
        slot.hasHoles = false;
    }
}

std::size_t Dispatcher::getListenerCount(BaseEvent::EVENT_TYPE type) const {
    auto it = slots_.find(type);
    if (it == slots_.end()) return 0;
    // Nulls are left out, so the count is right even when asked from inside a handler.
    return static_cast<std::size_t>(
        std::count_if(it->second.listeners.begin(), it->second.listeners.end(),
                      [](const Listener* l) { return l != nullptr; }));
}
