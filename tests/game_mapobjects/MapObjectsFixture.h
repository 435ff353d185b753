#pragma once
// Set-up shared by the map-object tests (crates, coins, elements): the scene,
// store, game data, log, world with the game's gravity, layer and camera of
// support/PhysicsScene.h, and the static and falling bodies a test adds.
// Each kind's fixture derives from it and builds its ground and pool on top.
#include <string>
#include <vector>

#include "mapobjects/MapObject.h"
#include "physics/Collider.h"
#include "physics/PhysicNode.h"
#include "support/PhysicsScene.h"

namespace mapobjectstest {

using physicsscene::kDt;
/// Top of the test ground, world pixels.
constexpr float GROUND_TOP = 200.f;

class MapObjectsFixture : public physicsscene::PhysicsSceneTest {
protected:
    /// Called by the derived tear-down once its pools are gone.
    void TearDown() override {
        for (PhysicNode* n : bodies) delete n;
        bodies.clear();
        PhysicsSceneTest::TearDown();
    }

    // --- the world ---------------------------------------------------------------------
    /// A static box of `collider`'s type centred at (x, y), pixels, touching everything.
    PhysicNode* addStatic(Collider* collider, float x, float y, int width, int height) {
        return addBody(collider, x, y, width, height, false);
    }
    /// A box body of `collider`'s type centred at (x, y), pixels, touching everything.
    PhysicNode* addBody(Collider* collider, float x, float y, int width, int height, bool dynamic,
                        float density = 1.f) {
        PhysicNode* n = PhysicNode::createBox(nullptr, world, density, 0.f, 0.f, dynamic, collider, width, height,
                                              static_cast<unsigned short>(collider->getCollisionType()),
                                              Collider::MASK_ALL, Collider::MAIN_FIXTURE, false, false);
        n->setPosition(x, y);
        bodies.push_back(n);
        return n;
    }

    static bool isIn(const std::vector<MapObject*>& list, const MapObject* object) {
        for (MapObject* o : list)
            if (o == object) return true;
        return false;
    }

    std::vector<PhysicNode*> bodies;
};

}  // namespace mapobjectstest
