#pragma once
// Set-up the frame benchmarks share: the game's data and assets opened as the host
// opens them, the physics world with its drawn layer, and the title's demo world
// (a still-bodied stand-in hero flown by the benchmark, the camera following him,
// the streamer laying chunks in demo mode). Each benchmark derives its own world
// from these and keeps only what it measures.
//
// Everything here has internal linkage: include it from the one file of a program.
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "2d/Layer.h"
#include "2d/Scene.h"
#include "2d/SpriteFrameCache.h"
#include "app/Director.h"
#include "app/GameSounds.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "data/Gamedata.h"
#include "effects/Blood.h"
#include "enemies/EnnemisPool.h"
#include "io/FileUtils.h"
#include "io/KeyValueStore.h"
#include "physics/Collider.h"
#include "physics/ContactsListener.h"
#include "physics/PhysicNode.h"
#include "physics/PhysicWorld.h"
#include "player/PlayerCamera.h"
#include "progression/Stat.h"
#include "progression/StatsManager.h"
#include "state/GameInfo.h"
#include "weapons/BulletsPool.h"
#include "world/Scroller.h"
#include "world/WorldHero.h"

namespace {

constexpr float kDt = 1.f / 60.f;  // seconds of one frame

using Clock = std::chrono::steady_clock;
inline double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

/// The value below which a share `q` (0 to 1) of `v` lies; 0 for none.
inline double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[(size_t)((double)(v.size() - 1) * q)];
}

/// An in-memory store (nothing saved between runs) and the asset paths, generated assets first.
inline void openBenchStoreAndAssets() {
    eng::KeyValueStore::getInstance().open(":memory:");
    eng::FileUtils::getInstance().setSearchPaths({RR_GENERATED_ASSETS, RR_SOURCE_ASSETS});
}

/// What the title's world needs loaded: the store and assets, both sheets and the game
/// data, with the log silenced (the world's traces are not measured) and the random
/// sequence started at `seed` so that each run streams the same ground.
inline void loadTitleData(long seed) {
    eng::setLogSink([](const std::string&) {}, true);
    openBenchStoreAndAssets();
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet_bg.plist");
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
    Gamedata::getInstance()->init();
    srand48(seed);
}

/// What the gameplay scene sets up before play: sounds, singletons, statistics.
inline void prepareForPlay() {
    for (const char* effect : GameSounds::EFFECTS) eng::AudioEngine::getInstance().preloadEffect(effect);
    GameInfo::getInstance();
    for (int type = Stat::STAT_KILL_ENNEMIS; type <= Stat::STAT_DESTROY_TILE; ++type)
        StatsManager::getInstance()->getStat(type);
}

/// The physics world (gravity as the game's), optionally its contact queue, and the layer
/// the world's nodes are drawn in, optionally run as the Director's scene (drawn each frame).
struct BenchStage {
    void createStage(bool withContacts, bool inRunningScene) {
        world = PhysicWorld::create(b2Vec2(0.f, -50.f));
        if (withContacts) {
            contacts = new ContactsListener();
            world->SetContactListener(contacts);
        }
        layer = eng::Layer::create();
        layer->retain();
        if (inRunningScene) {
            eng::Scene* scene = eng::Scene::create();
            scene->addChild(layer);
            eng::Director::getInstance()->runWithScene(scene);
        }
    }
    /// Undoes createStage, after everything in the world has been removed.
    void destroyStage() {
        layer->removeAllChildren();
        layer->release();
        eng::AutoreleasePool::getInstance().drain();
        world->SetContactListener(nullptr);
        delete contacts;
        PhysicWorld::destroy(world);
    }

    b2World* world = nullptr;
    ContactsListener* contacts = nullptr;  ///< null unless asked for
    eng::Layer* layer = nullptr;
};

/// The hero the streamer and the camera follow: a node moved by the benchmark, who never
/// jumps, dies nor rides.
class BenchHero : public WorldHero {
public:
    eng::Node* node = nullptr;
    eng::Node* getHeroNode() override { return node; }
    float getHeroSpeedY() override { return 0.f; }
    bool isHeroDying() override { return false; }
    bool isHeroKnifing() override { return false; }
    ExplosiveSensor* getHeroFallSensor() override { return nullptr; }
    int getHeroVehicleKind() override { return 0; }
};

/// The title's demo world: the stage, the hero with a gravity-free body at (640, 600)
/// whose velocity the benchmark sets, the camera on the layer, the blood pool and
/// optionally the bullets pool. startStreamer() then adds the streamer in demo mode.
struct TitleWorld : BenchStage {
    void createTitleWorld(bool withContacts, bool inRunningScene, bool withBullets) {
        createStage(withContacts, inRunningScene);
        hero.node = eng::Node::create();
        hero.node->retain();
        body = PhysicNode::createCircle(nullptr, world, 1.f, 0.f, 0.f, true, nullptr, 40, Collider::COLLISION_PLAYER,
                                        0, 0, false, false);
        body->enableGravity(false);
        body->setPosition(640.f, 600.f);
        hero.node->setPosition(640.f, 600.f);
        camera = PlayerCamera::create(&hero);
        camera->retain();
        camera->startWithTarget(layer);
        blood = new Blood(layer, world, 70);
        if (withBullets) bullets = new BulletsPool(layer, world);
    }
    void startStreamer() {
        scroller = new Scroller(layer, world, &hero, blood, &enemies, bullets);
        scroller->setDemoMode(true);
        scroller->reset();
    }
    /// The game's update of the world in one frame, the hero's body already given its
    /// velocity (`speed`, pixels per second, rightwards): the step, the projectiles, the
    /// hero, the camera, the streamer, the contacts. The step's milliseconds are added to
    /// `stepMs` when given. The engine's loop is the caller's.
    void updateWorld(float speed, double* stepMs = nullptr) {
        const auto start = Clock::now();
        world->Step(kDt, 2, 1);
        if (stepMs) *stepMs += msSince(start);
        if (bullets) bullets->update(kDt);
        body->update(kDt);
        hero.node->setPosition(body->getPosition());
        camera->step(kDt);
        scroller->update(kDt, -layer->getPositionX(), speed / PhysicNode::PTM_RATIO, 0.f);
        if (contacts) contacts->update(kDt);
    }
    /// Undoes both, and gives the log back.
    void destroyTitleWorld() {
        delete scroller;
        delete bullets;
        delete blood;
        delete body;
        camera->release();
        hero.node->release();
        destroyStage();
        eng::clearLogSink();
    }

    BenchHero hero;
    PhysicNode* body = nullptr;
    PlayerCamera* camera = nullptr;
    Blood* blood = nullptr;
    EnnemisPool enemies;
    BulletsPool* bullets = nullptr;  ///< null unless asked for
    Scroller* scroller = nullptr;
};

}  // namespace
