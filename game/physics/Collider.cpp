#include "physics/Collider.h"

#include "events/ColliderDestroyedEvent.h"
#include "physics/FixtureUserData.h"

Collider::~Collider() {
    // Every PhysicNode clears the fixtures of its body that name this collider.
    ColliderDestroyedEvent event(this);
    event.dispatch();
    // Fixtures already destroyed (their records may still sit in the contact
    // queue) and bodies whose PhysicNode is gone are not reached by the event.
    FixtureUserData::forgetCollider(this);
}
