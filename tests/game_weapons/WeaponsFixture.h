#pragma once
// Shared set-up of the weapon tests: the scene, store, game data, log, world
// with the game's gravity, layer and camera of support/PhysicsScene.h (the
// layer stays where the test puts it, at the origin), and the bullets pool on
// them.
#include <functional>
#include <string>
#include <vector>

#include "physics/Collider.h"
#include "physics/PhysicNode.h"
#include "support/PhysicsScene.h"
#include "weapons/Bullet.h"
#include "weapons/BulletsPool.h"

namespace weapontest {

using physicsscene::kDt;
constexpr float kPi = 3.14159265f;
constexpr float kAhead = kPi / 2.f;

/// A collider of a chosen type that counts what touched it.
class CountingCollider : public Collider {
public:
    explicit CountingCollider(int type) : type_(type) {}
    void collided(int, Collider*, int otherFixtureId) override {
        ++contacts;
        if (otherFixtureId == EXPLOSION_SENSOR_FIXTURE) ++sensorContacts;
    }
    int getCollisionType() override { return type_; }
    bool isCollisionActive() override { return true; }

    int contacts = 0;
    int sensorContacts = 0;

private:
    int type_;
};

class WeaponsTest : public physicsscene::PhysicsSceneTest {
protected:
    void SetUp() override {
        PhysicsSceneTest::SetUp();
        pool = new BulletsPool(layer, world);
    }

    void TearDown() override {
        delete pool;
        for (PhysicNode* n : bodies) delete n;
        bodies.clear();
        PhysicsSceneTest::TearDown();
    }

    /// The middle of what the camera sees, world pixels.
    eng::Vec2 viewCentre() const {
        const CameraView v = camera->getView();
        return eng::Vec2((v.left + v.right) / 2.f, (v.bottom + v.top) / 2.f);
    }

    /// A static box of `collider`, centred at (x, y), in pixels, colliding with everything.
    PhysicNode* addBlock(Collider* collider, float x, float y, int width, int height) {
        PhysicNode* n = PhysicNode::createBox(nullptr, world, 0.f, 0.f, 0.f, false, collider, width, height,
                                              (unsigned short)collider->getCollisionType(), Collider::MASK_ALL, 0,
                                              false, false);
        n->setPosition(x, y);
        bodies.push_back(n);
        return n;
    }

    /// One frame as the game runs it: step, projectiles, contacts.
    void frame(float dt = kDt) {
        world->Step(dt, 2, 1);
        pool->update(dt);
        contacts->update(dt);
    }
    /// Frames until `done` holds (true) or `limit` frames passed (false).
    bool framesUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            frame();
            if (done()) return true;
        }
        return false;
    }

    /// A projectile of `type` fired as a player's gun fires it, from `at`.
    Bullet* fire(int type, const eng::Vec2& at, float angle, float speed) {
        Bullet* b = pool->getBulletByType(type);
        if (!b) return nullptr;
        b->setEnabled(true);
        b->setCollisionFilter(Collider::COLLISION_PLAYER_BULLET, Collider::MASK_PLAYER_BULLET);
        b->setPosition(at.x, at.y);
        b->fire(angle, speed, 1);
        return b;
    }

    BulletsPool* pool = nullptr;
    std::vector<PhysicNode*> bodies;
};

}  // namespace weapontest
