#pragma once
// Creation and destruction of a physics world together with the fixture
// records (FixtureUserData) that belong to it. A world made here must be
// destroyed here, so the records of its fixtures are freed with it.
#include <box2d/box2d.h>

class PhysicWorld {
public:
    /// A new world with the given gravity (m/s²).
    static b2World* create(const b2Vec2& gravity);
    /// Deletes the world and frees every FixtureUserData of its fixtures; nulls the pointer.
    static void destroy(b2World*& world);
};
