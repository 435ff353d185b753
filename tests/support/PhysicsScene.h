#pragma once
// A test fixture base for the gameplay objects driven without the game
// scene: a running scene on the null back-end with the shipped content
// (generated sheets first, then the source assets) and the shipped game data,
// a fresh in-memory store, the log caught, a physics world and its contact
// queue, a world layer, and a camera that follows a fixed node (the view moves
// only when a test moves the layer). A derived fixture builds its pools on
// top in its own SetUp, after this one, and frees them before this TearDown.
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
#include "physics/ContactsListener.h"
#include "physics/PhysicWorld.h"
#include "player/PlayerCamera.h"

namespace physicsscene {

constexpr float kDt = 1.f / 60.f;

class PhysicsSceneTest : public ::testing::Test {
protected:
    /// `gravity` in m/s²: the game's by default.
    explicit PhysicsSceneTest(const b2Vec2& gravity = b2Vec2(0.f, -50.f)) : gravity_(gravity) {}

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
        logs.reserve(64);  // room kept, so that logging allocates nothing in a counted frame
        eng::setLogSink([this](const std::string& line) { logs.push_back(line); }, true);
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
        eng::Director::getInstance()->mainLoop(kDt);  // also sets the frame rate to 60
        layer = eng::Layer::create();
        scene->addChild(layer);
        world = PhysicWorld::create(gravity_);
        contacts = new ContactsListener();
        world->SetContactListener(contacts);
        followed = eng::Node::create();
        followed->retain();
        followed->setPosition(640.f, 400.f);
        camera = PlayerCamera::create(followed);
        camera->retain();
        camera->startWithTarget(layer);
    }

    void TearDown() override {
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

    /// Log lines caught since the set-up that hold `part`.
    int logLines(const std::string& part) const {
        int n = 0;
        for (const std::string& line : logs)
            if (line.find(part) != std::string::npos) ++n;
        return n;
    }
    bool logged(const std::string& part) const { return logLines(part) > 0; }

    eng::Scene* scene = nullptr;
    eng::Layer* layer = nullptr;
    b2World* world = nullptr;
    ContactsListener* contacts = nullptr;
    eng::Node* followed = nullptr;
    PlayerCamera* camera = nullptr;
    std::vector<std::string> logs;
    std::vector<std::string> savedPaths;

private:
    b2Vec2 gravity_;
};

}  // namespace physicsscene
