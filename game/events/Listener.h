#pragma once
// Mix-in base of every event receiver.
//
// A listener is registered with the Dispatcher for its types as soon as its
// Listener part is constructed, and unregistered when that part is destroyed.
// No virtual destructor: listeners are never deleted through this base.
#include <initializer_list>
#include <vector>

#include "events/BaseEvent.h"

class Listener {
public:
    explicit Listener(BaseEvent::EVENT_TYPE type);
    explicit Listener(std::initializer_list<BaseEvent::EVENT_TYPE> types);
    explicit Listener(const std::vector<BaseEvent::EVENT_TYPE>& types);

    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    /// Called synchronously for every event of a registered type. Tell types
    /// apart with event.getType(); down-cast for the payload.
    virtual void notify(BaseEvent& event) = 0;

    /// Registers this listener for every type of its list, in list order.
    void addListeners();

    const std::vector<BaseEvent::EVENT_TYPE>& getListenedTypes() const { return types_; }

protected:
    ~Listener();

private:
    std::vector<BaseEvent::EVENT_TYPE> types_;
};
