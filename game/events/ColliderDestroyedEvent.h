#pragma once
#include "events/BaseEvent.h"

class Collider;

/// COLLIDER_DESTROYED: a collider is being destroyed. The pointer is only
/// compared, never dereferenced (the object is half torn down).
class ColliderDestroyedEvent : public BaseEvent {
public:
    explicit ColliderDestroyedEvent(Collider* destroyed)
        : BaseEvent(COLLIDER_DESTROYED), destroyed_(destroyed) {}
    Collider* getDestroyed() const { return destroyed_; }

private:
    Collider* destroyed_;
};
