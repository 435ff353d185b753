#pragma once
// Shared set-up of the crate tests: a running scene on the null back-end with
// the shipped content and game data, a physics world with the game's gravity
// and its contact queue, a world layer, a camera that follows a fixed node (the
// view moves only when a test moves the layer), a long ground whose top is at
// GROUND_TOP, and the crates' pool built on all of it.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <string>
#include <vector>

#include "2d/Layer.h"
#include "2d/Node.h"
#include "2d/Scene.h"
#include "2d/SpriteFrameCache.h"
#include "SkeletonNode.h"
#include "app/Director.h"
#include "app/RunStats.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "data/Gamedata.h"
#include "data/ObjectData.h"
#include "data/ObjectsData.h"
#include "io/FileUtils.h"
#include "io/KeyValueStore.h"
#include "mapobjects/Box.h"
#include "mapobjects/BoxesPool.h"
#include "physics/Collider.h"
#include "physics/ContactsListener.h"
#include "physics/PhysicNode.h"
#include "physics/PhysicWorld.h"
#include "player/PlayerCamera.h"

namespace boxtest {

constexpr float kDt = 1.f / 60.f;
/// Top of the test ground, world pixels.
constexpr float GROUND_TOP = 200.f;

/// A collider of a chosen type that counts its contacts with crates.
class TypedCollider : public Collider {
public:
    explicit TypedCollider(int type) : type_(type) {}
    void collided(int, Collider* other, int) override {
        if (other && other->getCollisionType() == COLLISION_BOX) ++boxContacts;
    }
    int getCollisionType() override { return type_; }
    bool isCollisionActive() override { return true; }

    int boxContacts = 0;

private:
    int type_;
};

/// A "boxes" record as the data file gives it.
inline ObjectData boxRecord(int id, const char* skin) {
    ObjectData d;
    d.id_ = id;
    d.skin_ = skin;
    return d;
}

class BoxTest : public ::testing::Test {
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
        ground = addStatic(&groundCollider, 4000.f, GROUND_TOP - 50.f, 10000, 100);
        pool = new BoxesPool(layer, world);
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
    /// Moves the world layer so that the screen's left edge is at world x `left` (the view
    /// is 1408 pixels wide and spans y -400 to 800 whatever the layer's x).
    void showFrom(float left) {
        const CameraView v = camera->getView();
        const eng::Vec2 at = layer->getPosition();
        layer->setPosition(at.x + (v.left - left), at.y);
    }
    CameraView view() const { return camera->getView(); }

    // --- the world ---------------------------------------------------------------------
    /// A static box of `collider`'s type centred at (x, y), pixels.
    PhysicNode* addStatic(Collider* collider, float x, float y, int width, int height) {
        return addBody(collider, x, y, width, height, false);
    }
    /// A falling box of `collider`'s type (awake, so that it meets a crate at rest).
    PhysicNode* addDynamic(Collider* collider, float x, float y, int width, int height) {
        return addBody(collider, x, y, width, height, true);
    }
    PhysicNode* addBody(Collider* collider, float x, float y, int width, int height, bool dynamic) {
        PhysicNode* n = PhysicNode::createBox(nullptr, world, 1.f, 0.f, 0.f, dynamic, collider, width, height,
                                              static_cast<unsigned short>(collider->getCollisionType()),
                                              Collider::MASK_ALL, Collider::MAIN_FIXTURE, false, false);
        n->setPosition(x, y);
        bodies.push_back(n);
        return n;
    }
    /// One frame as the game runs it: the pool, the world step, the contacts.
    void frame() {
        pool->update(kDt);
        world->Step(kDt, 2, 1);
        contacts->update(kDt);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    // --- the crates ----------------------------------------------------------------------
    /// The shipped "boxes" record of `id`.
    const ObjectData* shipped(int id) const {
        const ObjectsData* table = Gamedata::getInstance()->getBoxesData();
        const ObjectData* data = table ? table->getObjectData(id) : nullptr;
        EXPECT_NE(data, nullptr) << "boxes record " << id;
        return data;
    }
    /// A crate of the shipped record `id` placed on screen just above the ground.
    Box* placeOnScreen(int id, float x = 600.f) {
        Box* box = pool->spawnBox(shipped(id), x, GROUND_TOP + 60.f);
        EXPECT_NE(box, nullptr);
        return box;
    }
    static std::string skinOf(const Box* box) { return box->getSkeleton()->getSkinName(); }
    static bool isIn(const std::vector<MapObject*>& list, const Box* box) {
        for (MapObject* o : list)
            if (o == static_cast<const MapObject*>(box)) return true;
        return false;
    }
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
    TypedCollider groundCollider{Collider::COLLISION_GROUND};
    PhysicNode* ground = nullptr;
    std::vector<PhysicNode*> bodies;
    BoxesPool* pool = nullptr;
    std::vector<std::string> logs;
    std::vector<std::string> savedPaths;
};

}  // namespace boxtest
