// Frame cost of the debris of 20 ground blocks breaking in one frame, in the
// world of the title's demo run: the 20 highest blocks on screen are destroyed
// through their chunk layers (cell emptied, neighbours re-tiled, the block's
// frame set on the debris and 5 to 9 pieces started for each, until all 80 are
// in flight, each restarting its smoke), then the hero stands still while the
// debris flies, bounces and is put away (its 4 s life). Measured: that frame and
// every frame of the flight (the world step, the projectiles, the hero, the
// camera, the streamer with its pools and the debris, the contacts; then the
// engine's loop with the smoke emitters, drawing on the null back-end), at p99
// against 10 % of the 16.7 ms budget of a frame, and the heap allocations of
// those frames (there must be none). Between rounds the hero flies on to fresh
// ground.
// Run from a release build: build/<tree>/bench/bench_blocks_debris
#include <benchmark/benchmark.h>

#include <cstdio>

#include "2d/ParticleSystem.h"
#include "app/RunStats.h"
#include "effects/Explosion.h"
#include "effects/ExplosionParticle.h"
#include "world/GroundTile.h"
#include "world/ScrollableLayer.h"

// --- allocations: this program's own operator new counts while counting is on -------------------
#include "support/CountingNew.h"
#include "support/BenchWorld.h"

namespace {

constexpr double kBudgetMs = 1000.0 / 60.0;
constexpr double kBudgetShare = 0.10;  // of a frame's budget, at p99
constexpr float kSpeed = 1000.f;       // pixels per second, between rounds
constexpr int kBlocks = 20;
constexpr int kFlightFrames = 250;  // the debris' 4 s life and a little more
constexpr int kRounds = 12;

struct DebrisWorld : TitleWorld {
    DebrisWorld() {
        loadTitleData(16);
        prepareForPlay();
        createTitleWorld(true, true, true);
        startStreamer();
        debris = scroller->getExplosion();
        if (!debris || debris->getParticles().empty()) problem = "the streamer has no debris pieces";
        else if (!debris->hasSmoke()) problem = "the debris has no smoke (smoke.plist or its frame unusable)";
        candidates.reserve(4096);
        for (int i = 0; i < 600; ++i) frame(kSpeed);
    }

    /// One frame as the game's: step, projectiles, the hero, camera, streamer, contacts, then
    /// the engine. Returns the whole frame's milliseconds; `step` gets the world step's part.
    double frame(float speed, double* step = nullptr) {
        body->getBody()->SetLinearVelocity(b2Vec2(speed / PhysicNode::PTM_RATIO, 0.f));
        const auto start = Clock::now();
        updateWorld(speed, step);
        eng::Director::getInstance()->mainLoop(kDt);
        return msSince(start);
    }

    /// Flies on to fresh ground and stops there, the camera settled.
    void moveOn() {
        for (int i = 0; i < 120; ++i) frame(kSpeed);
        for (int i = 0; i < 60; ++i) frame(0.f);
    }

    /// The `kBlocks` highest blocks that hold a tile on screen (the ground's surface, where
    /// the debris shows), or fewer when the screen has fewer.
    int pickBlocks(GroundTile* out[kBlocks]) {
        const CameraView v = camera->getView();
        candidates.clear();
        for (ScrollableLayer* chunk : scroller->getActiveChunks())
            for (GroundTile* b : chunk->getBlocks()) {
                if (!b || !b->isEnabled() || b->isDestroyed()) continue;
                const eng::Vec2 p = b->getPosition();
                if (p.x > v.left + 32.f && p.x < v.right - 32.f && p.y > v.bottom && p.y < v.top) candidates.push_back(b);
            }
        std::sort(candidates.begin(), candidates.end(),
                  [](GroundTile* a, GroundTile* b) { return a->getPosition().y > b->getPosition().y; });
        const int n = std::min<int>(kBlocks, (int)candidates.size());
        for (int i = 0; i < n; ++i) out[i] = candidates[(size_t)i];
        return n;
    }

    /// Smoke puffs alive now, over every piece.
    int puffs() const {
        int n = 0;
        for (PhysicParticle* p : debris->getParticles())
            if (eng::ParticleSystem* s = static_cast<ExplosionParticle*>(p)->getSmoke()) n += s->getParticleCount();
        return n;
    }

    Explosion* debris = nullptr;
    std::vector<GroundTile*> candidates;
    const char* problem = nullptr;
};

DebrisWorld& debrisWorld() {
    static DebrisWorld* w = new DebrisWorld();  // never destroyed: the process ends with the benchmarks
    return *w;
}

struct Round {
    int broken = 0;        ///< blocks destroyed in the one frame
    int thrown = 0;        ///< pieces in flight after it
    int puffsMost = 0;     ///< most smoke puffs alive in one frame of the flight
    int leftFlying = 0;    ///< pieces still in flight after the flight's frames
    double breakMs = 0.0;  ///< the frame of the 20 blocks
};

/// One round: fresh ground, the blocks broken in one frame, then the flight.
void playRound(DebrisWorld& w, std::vector<double>& frames, double& stepMs, Round& r, bool counting) {
    w.moveOn();
    GroundTile* blocks[kBlocks] = {};
    const int n = w.pickBlocks(blocks);
    if (counting) g_counting = true;
    const auto start = Clock::now();
    for (int i = 0; i < n; ++i) blocks[i]->destroyTile();
    w.frame(0.f, &stepMs);
    r.breakMs = msSince(start);
    frames.push_back(r.breakMs);
    r.broken = n;
    r.thrown = w.debris->activeCount();
    for (int f = 0; f < kFlightFrames; ++f) {
        frames.push_back(w.frame(0.f, &stepMs));
        r.puffsMost = std::max(r.puffsMost, w.puffs());
    }
    g_counting = false;
    r.leftFlying = w.debris->activeCount();
}

void BM_TwentyBlocksOfDebris(benchmark::State& state) {
    DebrisWorld& w = debrisWorld();
    if (w.problem) {
        state.SkipWithError(w.problem);
        return;
    }
    std::vector<double> frames;
    frames.reserve((size_t)(kRounds + 1) * (kFlightFrames + 1));  // no growth while counting
    double stepMs = 0;
    Round warm;
    // A first round grows whatever grows once (contact queue, fixture records, drawn lists).
    playRound(w, frames, stepMs, warm, false);
    frames.clear();
    stepMs = 0;
    unsigned long allocs = 0;
    int rounds = 0, fewestBroken = kBlocks, fewestThrown = 1 << 20, puffsMost = 0, leftFlying = 0;
    double breakMsMax = 0.0;
    for (auto _ : state) {
        for (int i = 0; i < kRounds; ++i) {
            Round r;
            g_allocs = 0;
            playRound(w, frames, stepMs, r, true);
            allocs += g_allocs.load();
            ++rounds;
            fewestBroken = std::min(fewestBroken, r.broken);
            fewestThrown = std::min(fewestThrown, r.thrown);
            puffsMost = std::max(puffsMost, r.puffsMost);
            leftFlying = std::max(leftFlying, r.leftFlying);
            breakMsMax = std::max(breakMsMax, r.breakMs);
        }
    }
    double total = 0;
    for (double ms : frames) total += ms;
    const double n = (double)frames.size();
    const double p99 = percentile(frames, 0.99);
    state.counters["rounds"] = rounds;
    state.counters["blocks_per_round_min"] = fewestBroken;
    state.counters["pieces_thrown_min"] = fewestThrown;
    state.counters["smoke_puffs_max"] = puffsMost;
    state.counters["pieces_left_after_flight"] = leftFlying;
    state.counters["break_frame_ms_max"] = breakMsMax;
    state.counters["frame_ms_mean"] = n > 0 ? total / n : 0;
    state.counters["frame_ms_p99"] = p99;
    state.counters["frame_ms_max"] = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
    state.counters["physics_ms_mean"] = n > 0 ? stepMs / n : 0;
    state.counters["budget_share_p99"] = p99 / kBudgetMs;
    state.counters["allocs"] = (double)allocs;
    state.SetLabel("the frame of 20 blocks breaking and every frame of their debris' flight");
    char message[200];
    if (fewestBroken < kBlocks) {
        state.SkipWithError("a round found fewer than 20 blocks on screen to break");
    } else if (fewestThrown < w.debris->getCount()) {
        std::snprintf(message, sizeof message, "only %d of %d debris pieces were thrown by 20 blocks", fewestThrown,
                      w.debris->getCount());
        state.SkipWithError(message);
    } else if (allocs > 0) {
        std::snprintf(message, sizeof message,
                      "%lu heap allocations in %d frames of debris (break on benchAllocationWhileCounting)", allocs,
                      (int)frames.size());
        state.SkipWithError(message);
    } else if (p99 >= kBudgetShare * kBudgetMs) {
        std::snprintf(message, sizeof message, "p99 %.3f ms is over %.0f %% of the %.1f ms frame budget", p99,
                      kBudgetShare * 100.0, kBudgetMs);
        state.SkipWithError(message);
    }
}
BENCHMARK(BM_TwentyBlocksOfDebris)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
