#pragma once
// The base of every event sent through the Dispatcher.
//
// Events are value objects built on the sender's stack and dispatched at once;
// listeners must not keep a pointer or reference to one after notify returns.
// No virtual destructor on purpose: events are never deleted through a base
// pointer. Payload-free
// events (WHITE_FLASH, PAUSE, RESUME, OVERLAY_OPENED, SKIN_CHANGED) are plain
// BaseEvent objects.

class BaseEvent {
public:
    /// Event types. Never stored or sent outside the process.
    enum EVENT_TYPE {
        WHITE_FLASH = 0,
        FRAME_FREEZE = 1,
        MISSION_FINISHED = 2,
        MISSION_REPLACED = 3,
        COINS_BALANCE = 4,
        COLLECT_REWARD = 5,
        PAUSE = 6,
        RESUME = 7,
        OVERLAY_OPENED = 8,
        CLOSE_LAYER = 9,
        SKIN_CHANGED = 10,
        COLLIDER_DESTROYED = 16,
    };

    explicit BaseEvent(EVENT_TYPE type) : type_(type) {}

    /// Delivers this event to every listener of its type before returning.
    virtual void dispatch();

    EVENT_TYPE getType() const { return type_; }

private:
    EVENT_TYPE type_;
};
