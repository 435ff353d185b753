#pragma once
// What every fixture of the game carries: the id its creator chose and the
// Collider told about its contacts.
//
// Lifetime. A queued contact (ContactsListener) names the records of its two
// fixtures, and a fixture may be destroyed (an explosion sensor, a disabled
// body) while its contact still waits in the queue. So a record is never freed
// with its fixture: records belong to a per-world registry. A record whose
// fixture was destroyed is "retired"; it is recycled only after the contact
// listener of its world has completed a delivery pass that began after the
// retirement (by then every queued entry naming it was ended and removed), so
// explosions in steady play reuse records instead of allocating. Everything a
// world's registry holds is freed by FixtureUserData::releaseWorld, which
// PhysicWorld::destroy calls; code that owns a plain b2World calls it
// after deleting the world.
#include <cstddef>

class Collider;
class b2Fixture;
class b2World;

struct FixtureUserData {
    int fixtureId = 0;              ///< chosen by the creator, reported to Collider::collided
    Collider* collider = nullptr;   ///< told about contacts; null: the fixture only does physics

    /// A record for a new fixture of `world` (recycled when one is free).
    static FixtureUserData* acquire(b2World* world, int fixtureId, Collider* collider);
    /// The record of a fixture (null when it has none).
    static FixtureUserData* of(b2Fixture* fixture);
    /// Marks the record of a fixture about to be destroyed; it stays readable.
    static void retire(b2World* world, FixtureUserData* record);
    /// Called by a world's contact listener around each delivery pass.
    static void beginDeliveryPass(b2World* world);
    static void endDeliveryPass(b2World* world);
    /// Nulls every record (live or retired, every world) naming `collider`.
    static void forgetCollider(const Collider* collider);
    /// Frees every record of `world`.
    static void releaseWorld(b2World* world);
    /// A number naming `world` until releaseWorld (a later world at the same
    /// address gets another), never 0.
    static unsigned long worldId(b2World* world);
    /// Whether `world` is still the world that worldId answered `id` for.
    static bool isWorldLive(b2World* world, unsigned long id);

    /// Records held for `world` (in use, retired and free), for tests.
    static std::size_t recordCount(b2World* world);
    static std::size_t freeCount(b2World* world);
};
