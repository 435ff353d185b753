// Frame cost of the world: the title's demo run (a hero flying right at 1000
// pixels per second, the camera following, chunks streaming), the physics
// step of such a frame alone (for the ratio of the whole update to the
// step), and a frame in which 20 ground blocks are destroyed at once
// (re-tiling around each hole and the pool traffic it causes).
#include <benchmark/benchmark.h>

#include "world/GroundTile.h"
#include "world/ScrollableLayer.h"

#include "support/BenchWorld.h"

namespace {

constexpr float kSpeed = 1000.f;  // pixels per second

/// One world as the title builds it, run for a while so the pools are warm.
struct DemoWorld : TitleWorld {
    DemoWorld() {
        loadTitleData(7);
        createTitleWorld(false, false, false);
        startStreamer();
        for (int i = 0; i < 600; ++i) frame();
    }
    ~DemoWorld() { destroyTitleWorld(); }
    void step() { world->Step(kDt, 2, 1); }
    /// Everything the title's frame does to the world but the hero's own logic.
    void frame() {
        body->getBody()->SetLinearVelocity(b2Vec2(kSpeed / PhysicNode::PTM_RATIO, 0.f));
        updateWorld(kSpeed);
    }
    /// Up to `n` blocks that hold a sprite, ground first.
    std::vector<GroundTile*> litBlocks(size_t n) {
        std::vector<GroundTile*> out;
        for (ScrollableLayer* c : scroller->getActiveChunks())
            for (GroundTile* t : c->getBlocks())
                if (t && t->isEnabled() && out.size() < n) out.push_back(t);
        return out;
    }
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
