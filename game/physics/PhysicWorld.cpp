#include "physics/PhysicWorld.h"

#include "physics/FixtureUserData.h"

b2World* PhysicWorld::create(const b2Vec2& gravity) { return new b2World(gravity); }

void PhysicWorld::destroy(b2World*& world) {
    if (!world) return;
    // The world's destructor never reads fixture user data, so the records
    // can go first.
    FixtureUserData::releaseWorld(world);
    delete world;
    world = nullptr;
}
