#pragma once
// Set-up shared by the map-object tests (crates, coins, elements): a running
// scene on the null back-end with the shipped sheets and game data, a fresh
// in-memory store, a physics world with the game's gravity and its contact
// queue, a world layer, a camera that follows a fixed node (the view moves only
// when a test moves the layer), and the static and falling bodies a test adds.
// Each kind's fixture derives from it and builds its ground and pool on top.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <string>
#include <vector>

#include "2d/Layer.h"
#include "2d/Node.h"
#include "2d/Scene.h"
#include "2d/SpriteFrameCache.h"
#include "app/Director.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "data/Gamedata.h"
#include "io/FileUtils.h"
#include "io/KeyValueStore.h"
#include "mapobjects/MapObject.h"
#include "physics/Collider.h"
#include "physics/ContactsListener.h"
#include "physics/PhysicNode.h"
#include "physics/PhysicWorld.h"
#include "player/PlayerCamera.h"

namespace mapobjectstest {

constexpr float kDt = 1.f / 60.f;
/// Top of the test ground, world pixels.
constexpr float GROUND_TOP = 200.f;

class MapObjectsFixture : public ::testing::Test {
protected:
    /// Everything up to the camera; the derived fixture then places the view, its ground
    /// and its pool.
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
        logs.reserve(64);  // room kept, so that logging allocates nothing in a counted frame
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
    }

    /// Called by the derived tear-down once its pools are gone.
    void TearDown() override {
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

    CameraView view() const { return camera->getView(); }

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
    /// Log lines caught since the set-up that hold `part`.
    int logLines(const std::string& part) const {
        int n = 0;
        for (const std::string& line : logs)
            if (line.find(part) != std::string::npos) ++n;
        return n;
    }

    eng::Scene* scene = nullptr;
    eng::Layer* layer = nullptr;
    b2World* world = nullptr;
    ContactsListener* contacts = nullptr;
    eng::Node* followed = nullptr;
    PlayerCamera* camera = nullptr;
    std::vector<PhysicNode*> bodies;
    std::vector<std::string> logs;
    std::vector<std::string> savedPaths;
};

}  // namespace mapobjectstest
