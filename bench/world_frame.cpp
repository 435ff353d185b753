// Frame cost of the world: the title's demo run (a hero flying right at 1000
// pixels per second, the camera following, chunks streaming), the physics
// step of such a frame alone (for the ratio of the whole update to the
// step), and a frame in which 20 ground blocks are destroyed at once
// (re-tiling around each hole and the pool traffic it causes).
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <cstdlib>
#include <vector>

#include "2d/Layer.h"
#include "2d/SpriteFrameCache.h"
#include "app/Director.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "data/Gamedata.h"
#include "effects/Blood.h"
#include "enemies/EnnemisPool.h"
#include "io/FileUtils.h"
#include "io/KeyValueStore.h"
#include "physics/Collider.h"
#include "physics/PhysicNode.h"
#include "physics/PhysicWorld.h"
#include "player/PlayerCamera.h"
#include "world/GroundTile.h"
#include "world/ScrollableLayer.h"
#include "world/Scroller.h"
#include "world/WorldHero.h"

namespace {

constexpr float kDt = 1.f / 60.f;
constexpr float kSpeed = 1000.f;  // pixels per second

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

/// One world as the title builds it, run for a while so the pools are warm.
struct DemoWorld {
    DemoWorld() {
        eng::setLogSink([](const std::string&) {}, true);  // the world's traces are not measured
        eng::KeyValueStore::getInstance().open(":memory:");
        eng::FileUtils::getInstance().setSearchPaths({RR_GENERATED_ASSETS, RR_SOURCE_ASSETS});
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet_bg.plist");
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
        Gamedata::getInstance()->init();
        srand48(7);
        world = PhysicWorld::create(b2Vec2(0.f, -50.f));
        layer = eng::Layer::create();
        layer->retain();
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
        scroller = new Scroller(layer, world, &hero, blood, &enemies, nullptr);
        scroller->setDemoMode(true);
        scroller->reset();
        for (int i = 0; i < 600; ++i) frame();
    }
    ~DemoWorld() {
        delete scroller;
        delete blood;
        delete body;
        camera->release();
        hero.node->release();
        layer->removeAllChildren();
        layer->release();
        eng::AutoreleasePool::getInstance().drain();
        PhysicWorld::destroy(world);
        eng::clearLogSink();
    }
    void step() { world->Step(kDt, 2, 1); }
    /// Everything the title's frame does to the world but the hero's own logic.
    void frame() {
        body->getBody()->SetLinearVelocity(b2Vec2(kSpeed / 32.f, 0.f));
        step();
        body->update(kDt);
        hero.node->setPosition(body->getPosition());
        camera->step(kDt);
        scroller->update(kDt, -layer->getPositionX(), kSpeed / 32.f, 0.f);
    }
    /// Up to `n` blocks that hold a sprite, ground first.
    std::vector<GroundTile*> litBlocks(size_t n) {
        std::vector<GroundTile*> out;
        for (ScrollableLayer* c : scroller->getActiveChunks())
            for (GroundTile* t : c->getBlocks())
                if (t && t->isEnabled() && out.size() < n) out.push_back(t);
        return out;
    }

    b2World* world = nullptr;
    eng::Layer* layer = nullptr;
    BenchHero hero;
    PhysicNode* body = nullptr;
    PlayerCamera* camera = nullptr;
    Blood* blood = nullptr;
    EnnemisPool enemies;
    Scroller* scroller = nullptr;
};

DemoWorld& demo() {
    static DemoWorld* w = new DemoWorld();  // shared by the cases; never destroyed
    return *w;
}

void BM_DemoFrame(benchmark::State& state) {
    DemoWorld& w = demo();
    for (auto _ : state) w.frame();
    state.SetLabel("title demo frame: step + camera + streamer");
}
BENCHMARK(BM_DemoFrame);

void BM_PhysicsStepOnly(benchmark::State& state) {
    DemoWorld& w = demo();
    for (auto _ : state) w.step();
    state.SetLabel("world step (2 velocity, 1 position iterations)");
}
BENCHMARK(BM_PhysicsStepOnly);

void BM_FrameDestroying20Blocks(benchmark::State& state) {
    DemoWorld& w = demo();
    std::vector<GroundTile*> blocks;
    for (auto _ : state) {
        state.PauseTiming();
        blocks = w.litBlocks(20);
        while (blocks.size() < 20) {
            // The blocks on screen are used up: run on to fresh ground.
            for (int i = 0; i < 30; ++i) w.frame();
            blocks = w.litBlocks(20);
        }
        state.ResumeTiming();
        for (GroundTile* t : blocks) t->destroyTile();
        w.frame();
    }
    state.SetLabel("20 blocks destroyed, re-tiled around, then one frame");
}
BENCHMARK(BM_FrameDestroying20Blocks)->Iterations(300);

}  // namespace

namespace {

void BM_ScrollerReset(benchmark::State& state) {
    DemoWorld& w = demo();
    for (auto _ : state) w.scroller->reset();
    state.SetLabel("a fresh world at each title: three chunk layers rebuilt");
}
BENCHMARK(BM_ScrollerReset)->Iterations(20);

}  // namespace
