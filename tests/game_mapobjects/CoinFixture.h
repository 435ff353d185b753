#pragma once
// Shared set-up of the coin tests: a running scene on the null back-end (so the
// coins' pulse ticks) with the shipped sheets and game data, a fresh in-memory
// store and coin balance, a physics world with the game's gravity and its
// contact queue, a world layer, a camera that follows a fixed node (the view
// moves only when a test moves the layer), a long ground whose top is at
// GROUND_TOP, and the coin pool built on all of it.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <string>
#include <vector>

#include "2d/Layer.h"
#include "2d/Node.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "app/Director.h"
#include "app/RunStats.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "data/Gamedata.h"
#include "events/BaseEvent.h"
#include "events/CoinsBalanceEvent.h"
#include "events/Listener.h"
#include "io/FileUtils.h"
#include "io/KeyValueStore.h"
#include "mapobjects/CollectableCoin.h"
#include "mapobjects/CollectableCoinsPool.h"
#include "physics/Collider.h"
#include "physics/ContactsListener.h"
#include "physics/PhysicNode.h"
#include "physics/PhysicWorld.h"
#include "player/PlayerCamera.h"
#include "state/CoinsInfo.h"
#include "state/GameInfo.h"

namespace cointest {

constexpr float kDt = 1.f / 60.f;
/// Top of the test ground, world pixels.
constexpr float GROUND_TOP = 200.f;

/// A collider of a chosen type that counts the contacts it is told of.
class TypedCollider : public Collider {
public:
    explicit TypedCollider(int type) : type_(type) {}
    void collided(int, Collider*, int) override { ++contacts; }
    int getCollisionType() override { return type_; }
    bool isCollisionActive() override { return true; }

    int contacts = 0;

private:
    int type_;
};

/// Every COINS_BALANCE event, with the amount it carried.
class BalanceEvents : public Listener {
public:
    BalanceEvents() : Listener(BaseEvent::COINS_BALANCE) {}
    void notify(BaseEvent& event) override { amounts.push_back(static_cast<CoinsBalanceEvent&>(event).getBalance()); }
    std::vector<int> amounts;
};

class CoinTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::getInstance()->reset();
        eng::KeyValueStore::getInstance().open(":memory:");
        savedPaths = eng::FileUtils::getInstance().getSearchPaths();
        eng::FileUtils::getInstance().setSearchPaths({RR_GENERATED_ASSETS, RR_SOURCE_ASSETS});
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet_bg.plist");
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
        std::string data;
        eng::FileUtils::readFile(std::string(RR_SOURCE_ASSETS) + "/gamedata.json", data);
        Gamedata::getInstance()->initFromText(data);
        GameInfo::getInstance()->reload();  // a balance read from the fresh store: 0
        eng::setLogSink([this](const std::string& line) { logs.push_back(line); }, true);
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
        eng::Director::getInstance()->mainLoop(kDt);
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
        showFrom(0.f);
        addStatic(&groundCollider, 4000.f, GROUND_TOP - 50.f, 10000, 100);
        pool = new CollectableCoinsPool(layer, world);
        collectedBefore = RunStats::get().coinsCollected;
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

    // --- the view ----------------------------------------------------------------------
    /// Moves the world layer so that the screen's left edge is at world x `left` and the
    /// ground sits in the lower part of the screen.
    void showFrom(float left) {
        const CameraView v = camera->getView();
        const eng::Vec2 at = layer->getPosition();
        layer->setPosition(at.x + (v.left - left), at.y + (v.bottom - (GROUND_TOP - 150.f)));
    }
    CameraView view() const { return camera->getView(); }

    // --- the world ---------------------------------------------------------------------
    /// A static box of `collider`'s type centred at (x, y), pixels, touching everything.
    PhysicNode* addStatic(Collider* collider, float x, float y, int width, int height) {
        PhysicNode* n = PhysicNode::createBox(nullptr, world, 0.f, 0.f, 0.f, false, collider, width, height,
                                              static_cast<unsigned short>(collider->getCollisionType()),
                                              Collider::MASK_ALL, Collider::MAIN_FIXTURE, false, false);
        n->setPosition(x, y);
        bodies.push_back(n);
        return n;
    }
    /// One frame as the game runs it: the pool, the world step, the contacts, then the
    /// scene's actions (the pulse).
    void frame() {
        pool->update(kDt);
        world->Step(kDt, 2, 1);
        contacts->update(kDt);
        eng::Director::getInstance()->mainLoop(kDt);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    // --- the balance -------------------------------------------------------------------
    CoinsInfo* coins() const { return GameInfo::getInstance()->getCoinsInfo(); }
    /// The balance as the store holds it (-1 when nothing is stored).
    int storedBalance() const {
        const std::string key = GameInfo::getSaveKey(CoinsInfo::COINS_KEY);
        return eng::KeyValueStore::getInstance().getIntegerForKey(key.c_str(), -1);
    }
    int collectedNow() const { return RunStats::get().coinsCollected - collectedBefore; }

    eng::Scene* scene = nullptr;
    eng::Layer* layer = nullptr;
    b2World* world = nullptr;
    ContactsListener* contacts = nullptr;
    eng::Node* followed = nullptr;
    PlayerCamera* camera = nullptr;
    TypedCollider groundCollider{Collider::COLLISION_GROUND};
    std::vector<PhysicNode*> bodies;
    CollectableCoinsPool* pool = nullptr;
    int collectedBefore = 0;
    std::vector<std::string> logs;
    std::vector<std::string> savedPaths;
};

}  // namespace cointest
