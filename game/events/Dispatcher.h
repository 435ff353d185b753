#pragma once
// The process-wide synchronous event registry.
//
// dispatchEvent calls every listener registered for the event's type, in
// registration order, before it returns. Listeners may be added or removed
// while a dispatch runs (a handler may build or destroy listeners): a dispatch
// calls only the listeners that were registered when it began, and skips any of
// them removed in the meantime, so a destroyed listener is never called.
// Removal during a dispatch leaves a null slot that is compacted once the
// outermost dispatch of that type returns, so a dispatch never allocates.
#include <cstddef>
#include <map>
#include <vector>

#include "events/BaseEvent.h"

class Listener;

class Dispatcher {
public:
    /// The singleton, created on first use and never destroyed.
    static Dispatcher* getInstance();

    /// Appends the listener to the type's list (duplicates are not checked).
    void addListener(BaseEvent::EVENT_TYPE type, Listener* listener);
    /// Removes every entry of the listener from the type's list; the order of
    /// the others is kept. Unknown types and listeners are ignored.
    void removeListener(BaseEvent::EVENT_TYPE type, Listener* listener);
    /// Calls notify on each listener of the event's type, in registration order.
    void dispatchEvent(BaseEvent& event);

    /// Number of live registrations of a type (diagnostics and tests).
    std::size_t getListenerCount(BaseEvent::EVENT_TYPE type) const;

private:
    /// Creates the entry of every event type up front, with room for many listeners,
    /// so that sending an event or building a listener in play allocates nothing.
    Dispatcher();
    static constexpr std::size_t RESERVED_LISTENERS = 512;

    struct Slot {
        std::vector<Listener*> listeners;  // null entries: removed during a dispatch
        int dispatchDepth = 0;             // dispatches of this type in progress
        bool hasHoles = false;
    };

    std::map<BaseEvent::EVENT_TYPE, Slot> slots_;
};
