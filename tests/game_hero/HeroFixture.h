#pragma once
// Shared set-up of the hero tests: a running scene on the null back-end, the
// shipped content (generated sheets and skeletons first, then the source
// assets), game data from the shipped file with chosen player values changed,
// an in-memory store, a physics world with its contact queue, a world layer,
// the hero and the camera (created, not run: the layer stays where a test puts it).
#include <gtest/gtest.h>

#include <box2d/box2d.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <functional>
#include <string>
#include <utility>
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
#include "player/Player.h"
#include "player/PlayerCamera.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"

namespace herotest {

constexpr float kDt = 1.f / 60.f;

/// A collider of a chosen type that counts what touched it.
class CountingCollider : public Collider {
public:
    explicit CountingCollider(int type) : type_(type) {}
    void collided(int ownFixtureId, Collider* other, int otherFixtureId) override {
        (void)ownFixtureId;
        (void)other;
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

/// The shipped game data with some values of the "player" section replaced (JSON texts).
inline std::string gamedataWithPlayer(const std::vector<std::pair<std::string, std::string>>& values) {
    std::string raw;
    eng::FileUtils::readFile(std::string(RR_SOURCE_ASSETS) + "/gamedata.json", raw);
    rapidjson::Document doc;
    doc.Parse(Gamedata::filterCommentLines(raw).c_str());
    EXPECT_FALSE(doc.HasParseError());
    rapidjson::Value& player = doc["player"];
    for (const auto& v : values) {
        rapidjson::Document part(&doc.GetAllocator());
        part.Parse(v.second.c_str());
        if (player.HasMember(v.first.c_str())) player.RemoveMember(v.first.c_str());
        rapidjson::Value name(v.first.c_str(), doc.GetAllocator());
        rapidjson::Value copy(part, doc.GetAllocator());
        player.AddMember(name, copy, doc.GetAllocator());
    }
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    doc.Accept(w);
    return buf.GetString();
}

class HeroTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::getInstance()->reset();
        eng::KeyValueStore::getInstance().open(":memory:");
        savedPaths = eng::FileUtils::getInstance().getSearchPaths();
        eng::FileUtils::getInstance().setSearchPaths({RR_GENERATED_ASSETS, RR_SOURCE_ASSETS});
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet_bg.plist");
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
        loadData();
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
        eng::Director::getInstance()->mainLoop(0.f);
        layer = eng::Layer::create();
        scene->addChild(layer);
    }

    void TearDown() override {
        destroyHero();
        eng::Director::getInstance()->reset();
        eng::FileUtils::getInstance().setSearchPaths(savedPaths);
        eng::clearLogSink();
    }

    /// Game data from the shipped file with player values replaced; must come before buildHero.
    void loadData(const std::vector<std::pair<std::string, std::string>>& playerValues = {}) {
        Gamedata::getInstance()->initFromText(gamedataWithPlayer(playerValues));
    }

    /// World, contact queue, hero (reset, on foot, out of demo) and camera.
    void buildHero() {
        makeWorld();
        buildHeroInWorld(nullptr, nullptr);
    }
    /// The world and its contact queue alone (for things the hero is built with).
    void makeWorld() {
        world = PhysicWorld::create(b2Vec2(0.f, -50.f));
        contacts = new ContactsListener();
        world->SetContactListener(contacts);
    }
    /// The hero and the camera in the world of makeWorld, with his blood, bullets pool and
    /// vehicles pool (any may be null; all outlive him).
    void buildHeroInWorld(Blood* blood, BulletsPool* bullets, VehiclesPool* vehicles = nullptr) {
        player = new Player(layer, world, blood, vehicles, nullptr, bullets);
        camera = PlayerCamera::create(static_cast<eng::Node*>(player));
        camera->retain();
        camera->setOffset();
        camera->startWithTarget(layer);
    }

    void destroyHero() {
        if (camera) {
            camera->release();
            camera = nullptr;
        }
        if (player) {
            player->removeFromParent();
            player->release();
            player = nullptr;
        }
        for (PhysicNode* n : bodies) delete n;
        bodies.clear();
        if (world) {
            world->SetContactListener(nullptr);
            delete contacts;
            contacts = nullptr;
            PhysicWorld::destroy(world);
        }
        eng::AutoreleasePool::getInstance().drain();
    }

    /// A static box of the given collider, centred at (x, y), in pixels.
    PhysicNode* addBlock(Collider* collider, float x, float y, int width, int height) {
        PhysicNode* n = PhysicNode::createBox(nullptr, world, 0.f, 0.f, 0.f, false, collider, width, height,
                                              Collider::COLLISION_GROUND, Collider::MASK_ALL, 0, false, false);
        n->setPosition(x, y);
        bodies.push_back(n);
        return n;
    }

    /// One frame of the playing state: step, hero, contacts.
    void frame(float dt = kDt) {
        world->Step(dt, 2, 1);
        player->update(dt);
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

    /// Flat ground whose top is at `top` pixels, and the hero landed and running on it.
    void landOnGround(float top = 1000.f) {
        addBlock(&ground, 2000.f, top - 100.f, 8000, 200);
        ASSERT_TRUE(framesUntil([&] { return player->getState() == Player::PLAYER_RUNNING; }, 300));
    }

    eng::Scene* scene = nullptr;
    eng::Layer* layer = nullptr;
    b2World* world = nullptr;
    ContactsListener* contacts = nullptr;
    Player* player = nullptr;
    PlayerCamera* camera = nullptr;
    CountingCollider ground{Collider::COLLISION_GROUND};
    std::vector<PhysicNode*> bodies;
    std::vector<std::string> savedPaths;
};

}  // namespace herotest
