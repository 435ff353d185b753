#pragma once
// Shared set-up of the weapon tests: a running scene on the null back-end with
// the shipped content (generated sheets first, then the source assets), the
// shipped game data, an in-memory store, a physics world with its contact
// queue, a world layer, the bullets pool on it and a camera that follows a
// plain node (the layer stays where the test puts it, at the origin).
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <functional>
#include <string>
#include <vector>

#include "2d/Layer.h"
#include "2d/Scene.h"
#include "2d/SpriteFrameCache.h"
#include "app/Director.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "data/Gamedata.h"
#include "io/FileUtils.h"
#include "io/KeyValueStore.h"
#include "physics/Collider.h"
#include "physics/ContactsListener.h"
#include "physics/PhysicNode.h"
#include "physics/PhysicWorld.h"
#include "player/PlayerCamera.h"
#include "weapons/Bullet.h"
#include "weapons/BulletsPool.h"

namespace weapontest {

constexpr float kDt = 1.f / 60.f;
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

class WeaponsTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::getInstance()->reset();
        eng::KeyValueStore::getInstance().open(":memory:");
        savedPaths = eng::FileUtils::getInstance().getSearchPaths();
        eng::FileUtils::getInstance().setSearchPaths({RR_GENERATED_ASSETS, RR_SOURCE_ASSETS});
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet_bg.plist");
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
        // Always the shipped data: a test may have replaced it.
        std::string data;
        eng::FileUtils::readFile(std::string(RR_SOURCE_ASSETS) + "/gamedata.json", data);
        Gamedata::getInstance()->initFromText(data);
        eng::setLogSink([this](const std::string& line) { logs.push_back(line); }, true);
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
        eng::Director::getInstance()->mainLoop(kDt);  // also sets the frame rate to 60
        layer = eng::Layer::create();
        scene->addChild(layer);
        world = PhysicWorld::create(b2Vec2(0.f, -50.f));
        contacts = new ContactsListener();
        world->SetContactListener(contacts);
        followed = eng::Node::create();
        followed->retain();
        followed->setPosition(640.f, 400.f);
        camera = PlayerCamera::create(followed);
        camera->retain();
        camera->startWithTarget(layer);
        pool = new BulletsPool(layer, world);
    }

    void TearDown() override {
        delete pool;
        for (PhysicNode* n : bodies) delete n;
        bodies.clear();
        camera->release();
        followed->release();
        world->SetContactListener(nullptr);
        delete contacts;
        PhysicWorld::destroy(world);
        eng::AutoreleasePool::getInstance().drain();
        eng::Director::getInstance()->reset();
        eng::FileUtils::getInstance().setSearchPaths(savedPaths);
        eng::clearLogSink();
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

    bool logged(const std::string& part) const {
        for (const std::string& l : logs)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    eng::Scene* scene = nullptr;
    eng::Layer* layer = nullptr;
    b2World* world = nullptr;
    ContactsListener* contacts = nullptr;
    eng::Node* followed = nullptr;
    PlayerCamera* camera = nullptr;
    BulletsPool* pool = nullptr;
    std::vector<PhysicNode*> bodies;
    std::vector<std::string> savedPaths;
    std::vector<std::string> logs;
};

}  // namespace weapontest
