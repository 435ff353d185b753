// Frame cost of a chain of blasts: ten explosives (barrels and explosive crates
// of the shipped data) stood in a row on the ground of the title's world, 80
// pixels apart, so that each one's blast sets off the next; the first is
// destroyed as if shot, and each also carries a fuse (0.1 s more for each
// further one) so that all ten go off within one second even where the ground
// breaks the row. Measured: every frame of that second (the world step, the
// projectiles, the hero, the camera, the streamer with its pools, the
// contacts; then the engine's loop, drawing on the null back-end), at p99
// against the 16.7 ms budget of a frame, and the heap allocations of those
// frames (there must be none). Between chains the hero flies on to fresh
// ground and the pool takes its elements back.
// Run from a release build: build/<tree>/bench/bench_elements_chain
#include <benchmark/benchmark.h>

#include <cstdio>

#include "app/RunStats.h"
#include "data/ObjectData.h"
#include "data/ObjectsData.h"
#include "mapobjects/ElementsPool.h"
#include "mapobjects/Explosive.h"
#include "physics/RayCaster.h"

// --- allocations: this program's own operator new counts while counting is on -------------------
#include "support/CountingNew.h"
#include "support/BenchWorld.h"

namespace {

constexpr float kSpeed = 1000.f;  // pixels per second, between chains
constexpr int kChain = 10;
constexpr float kSpacing = 80.f;       // pixels between the explosives of the row
constexpr float kFuseStep = 0.1f;      // seconds between the fuses of two neighbours
constexpr int kMeasuredFrames = 60;    // the chain's second
constexpr int kRounds = 20;
/// The two explosive records of the shipped data the row alternates.
constexpr int kBarrel = 203;
constexpr int kExplosiveCrate = 181;

/// The nearest ground on a ray.
class GroundFinder : public RayCaster {
public:
    float rayCasted(Collider* collider, const b2Vec2& point, float fraction) override {
        if (!collider || collider->getCollisionType() != Collider::COLLISION_GROUND) return 1.f;
        found = true;
        y = point.y * PhysicNode::PTM_RATIO;
        return fraction;
    }
    bool found = false;
    float y = 0.f;
};

struct ChainWorld : TitleWorld {
    ChainWorld() {
        loadTitleData(15);
        prepareForPlay();
        createTitleWorld(true, true, true);
        startStreamer();
        const ElementsData* table = Gamedata::getInstance()->getElementsData();
        records[0] = table ? table->getElementData(kBarrel) : nullptr;
        records[1] = table ? table->getElementData(kExplosiveCrate) : nullptr;
        if (!records[0] || !records[1] || records[0]->getType() != 2 || records[1]->getType() != 2)
            problem = "the shipped data lacks the explosive records 203 and 181";
        for (int i = 0; i < 600; ++i) frame(kSpeed);
    }

    /// One frame as the game's: step, projectiles, the hero, camera, streamer, contacts, then
    /// the engine. Returns the whole frame's milliseconds; `step` and `engine` get their parts.
    double frame(float speed, double* step = nullptr, double* engine = nullptr) {
        body->getBody()->SetLinearVelocity(b2Vec2(speed / PhysicNode::PTM_RATIO, 0.f));
        const auto start = Clock::now();
        updateWorld(speed, step);
        const auto engineStart = Clock::now();
        eng::Director::getInstance()->mainLoop(kDt);
        if (engine) *engine += msSince(engineStart);
        return msSince(start);
    }

    /// Flies on to fresh ground and stops there, the camera settled; the pool takes every element back.
    void moveOn() {
        for (int i = 0; i < 120; ++i) frame(kSpeed);
        scroller->getElementsPool()->reset();
        for (int i = 0; i < 60; ++i) frame(0.f);
    }

    /// The row, each explosive standing on the ground under its x (or over a hole, falling in),
    /// on screen ahead of the hero; their bodies come on in the frames that follow.
    bool placeRow(Explosive* row[kChain]) {
        const CameraView v = camera->getView();
        const float first = v.left + 0.3f * (v.right - v.left);
        for (int i = 0; i < kChain; ++i) {
            const float x = first + kSpacing * (float)i;
            GroundFinder ground;
            body->rayCast(eng::Vec2(x, v.top + 100.f), eng::Vec2(x, v.bottom - 400.f), &ground);
            const float y = (ground.found ? ground.y : v.bottom) + 32.f;
            row[i] = dynamic_cast<Explosive*>(scroller->getElementsPool()->spawnElement(records[i % 2], x, y));
            if (!row[i]) return false;
        }
        return true;
    }

    const ElementData* records[2] = {};
    const char* problem = nullptr;
};

ChainWorld& chainWorld() {
    static ChainWorld* w = new ChainWorld();  // never destroyed: the process ends with the benchmarks
    return *w;
}

struct Round {
    int exploded = 0;      ///< explosives gone off in the measured second
    int chainFrames = 0;   ///< frames from the first blast to the last
    int blocks = 0;        ///< ground blocks the blasts broke
    int mostInOneFrame = 0;
    int chained = 0;       ///< explosives after the first set off by a neighbour's blast
};

/// One chain: the row placed and settled, then its measured second.
bool playChain(ChainWorld& w, std::vector<double>& frames, double& stepMs, double& engineMs, Round& r,
               bool counting) {
    w.moveOn();
    Explosive* row[kChain] = {};
    if (!w.placeRow(row)) return false;
    for (int i = 0; i < 5; ++i) w.frame(0.f);  // on screen: bodies on, resting
    const int explodedBefore = RunStats::get().elementsExploded;
    const int blocksBefore = RunStats::get().blocksDestroyed;
    if (counting) g_counting = true;
    row[0]->destroy();  // shot
    for (int i = 1; i < kChain; ++i) row[i]->makeExplode(kFuseStep * (float)i);
    int last = 0;
    int destroyedAt[kChain];
    for (int& d : destroyedAt) d = -1;
    for (int f = 0; f < kMeasuredFrames; ++f) {
        const int before = RunStats::get().elementsExploded;
        frames.push_back(w.frame(0.f, &stepMs, &engineMs));
        const int now = RunStats::get().elementsExploded - before;
        if (now > 0) last = f + 1;
        for (int i = 0; i < kChain; ++i)
            if (row[i]->isDestroyed() && destroyedAt[i] < 0) destroyedAt[i] = f;
        r.mostInOneFrame = std::max(r.mostInOneFrame, now + (f == 0 ? 1 : 0));
    }
    g_counting = false;
    // Set off by a neighbour's blast: before its own fuse could have done it.
    for (int i = 1; i < kChain; ++i)
        if (destroyedAt[i] >= 0 && (float)(destroyedAt[i] + 1) * kDt < kFuseStep * (float)i - kDt) ++r.chained;
    r.exploded = RunStats::get().elementsExploded - explodedBefore;
    r.chainFrames = last;
    r.blocks = RunStats::get().blocksDestroyed - blocksBefore;
    return true;
}

void BM_ChainOfTenBlasts(benchmark::State& state) {
    ChainWorld& w = chainWorld();
    if (w.problem) {
        state.SkipWithError(w.problem);
        return;
    }
    std::vector<double> frames;
    frames.reserve((size_t)(kRounds + 1) * kMeasuredFrames);  // no growth while counting
    double stepMs = 0, engineMs = 0;
    Round warm;
    // A first chain grows whatever grows once (contact queue, fixture records, drawn lists).
    if (!playChain(w, frames, stepMs, engineMs, warm, false)) {
        state.SkipWithError("the pool had no free explosive for the row");
        return;
    }
    frames.clear();
    stepMs = engineMs = 0;
    unsigned long allocs = 0;
    int rounds = 0, fewest = kChain, chainFramesMax = 0, mostInOneFrame = 0;
    long blocks = 0, chained = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRounds; ++i) {
            Round r;
            g_allocs = 0;
            if (!playChain(w, frames, stepMs, engineMs, r, true)) {
                state.SkipWithError("the pool had no free explosive for the row");
                return;
            }
            allocs += g_allocs.load();
            ++rounds;
            fewest = std::min(fewest, r.exploded);
            chainFramesMax = std::max(chainFramesMax, r.chainFrames);
            mostInOneFrame = std::max(mostInOneFrame, r.mostInOneFrame);
            blocks += r.blocks;
            chained += r.chained;
        }
    }
    double total = 0;
    for (double ms : frames) total += ms;
    const double n = (double)frames.size();
    const double p99 = percentile(frames, 0.99);
    state.counters["chains"] = rounds;
    state.counters["exploded_per_chain_min"] = fewest;
    state.counters["chained_per_chain_mean"] = rounds ? (double)chained / rounds : 0;
    state.counters["chain_frames_max"] = chainFramesMax;
    state.counters["blasts_in_one_frame_max"] = mostInOneFrame;
    state.counters["blocks_per_chain_mean"] = rounds ? (double)blocks / rounds : 0;
    state.counters["frame_ms_mean"] = n > 0 ? total / n : 0;
    state.counters["frame_ms_p99"] = p99;
    state.counters["frame_ms_max"] = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
    state.counters["physics_ms_mean"] = n > 0 ? stepMs / n : 0;
    state.counters["engine_ms_mean"] = n > 0 ? engineMs / n : 0;
    state.counters["budget_share_p99"] = p99 / (1000.0 / 60.0);
    state.counters["allocs"] = (double)allocs;
    state.SetLabel("every frame of the second in which ten explosives in a row go off");
    if (fewest < kChain) {
        state.SkipWithError("a chain set off fewer than ten explosives within its second");
    } else if (allocs > 0) {
        char message[160];
        std::snprintf(message, sizeof message,
                      "%lu heap allocations in %d frames of chains (break on benchAllocationWhileCounting)", allocs,
                      (int)frames.size());
        state.SkipWithError(message);
    }
}
BENCHMARK(BM_ChainOfTenBlasts)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
