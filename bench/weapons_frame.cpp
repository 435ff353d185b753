// Frame cost of the weapons in the world of the title's demo run (a hero flying
// right at 1000 pixels per second, the camera following, chunks streaming):
// - every projectile of the pool and every shell in flight at once: the frame's
//   cost against the physics step's, and the heap allocations of those frames
//   (there must be none);
// - a rocket's blast that breaks 20 ground blocks or more
//   (contacts with the blast, re-tiling around each hole, pool traffic): every frame
//   of such blasts, at p99.
// Run from a release build: build/<tree>/bench/bench_weapons_frame
#include <benchmark/benchmark.h>

#include <cmath>

#include "app/RunStats.h"
#include "weapons/Bullet.h"
#include "weapons/BulletShell.h"
#include "weapons/Gun.h"
#include "world/GroundTile.h"
#include "world/ScrollableLayer.h"

// --- allocations: this program's own operator new counts while counting is on -------------------
#include "support/CountingNew.h"
#include "support/BenchWorld.h"

namespace {

constexpr float kSpeed = 1000.f;  // pixels per second
constexpr float kAhead = 3.14159265f / 2.f;

/// The title's world with the bullets pool and the contact queue, run a while so the pools are warm.
struct ArmedWorld : TitleWorld {
    ArmedWorld() {
        loadTitleData(11);
        createTitleWorld(true, false, true);
        gun = new Gun(0.f, 20, Collider::COLLISION_PLAYER_BULLET, Collider::MASK_PLAYER_BULLET, layer, world, bullets);
        startStreamer();
        for (int i = 0; i < 600; ++i) frame();
    }
    ~ArmedWorld() {
        delete gun;
        destroyTitleWorld();
    }
    /// One frame as the game's: step, projectiles, the hero, camera, streamer, contacts.
    /// Returns the step's share, milliseconds.
    double frame() {
        body->getBody()->SetLinearVelocity(b2Vec2(kSpeed / 32.f, 0.f));
        const auto start = Clock::now();
        world->Step(kDt, 2, 1);
        const double step = msSince(start);
        bullets->update(kDt);
        body->update(kDt);
        hero.node->setPosition(body->getPosition());
        camera->step(kDt);
        scroller->update(kDt, -layer->getPositionX(), kSpeed / 32.f, 0.f);
        gun->update(kDt, body->getPosition(), 20.f, 30.f, 50.f);
        contacts->update(kDt);
        return step;
    }
    /// Every projectile (four forced fans of 15) and every shell, from just ahead of the hero.
    void fireEverything() {
        const eng::Vec2 at = body->getPosition() + eng::Vec2(60.f, 40.f);
        for (int type = 0; type < Bullet::BULLET_TYPE_COUNT; ++type)
            gun->shoot(at.x, at.y, kAhead, 1, type == Bullet::BULLET_ROCKET ? 25.f : 40.f, type,
                       BulletsPool::BULLETS_PER_TYPE, true);
        while (BulletShell* s = bullets->getBulletShell()) s->spawn(at.x, at.y);
    }
    /// The lit block ahead of the hero with the most lit blocks less than `reach` pixels away
    /// along both axes (a blast's circle reaches into the blocks of a 5 x 5 square), and that count.
    GroundTile* densestBlock(float reach, int& around) {
        std::vector<GroundTile*> lit;
        for (ScrollableLayer* c : scroller->getActiveChunks())
            for (GroundTile* t : c->getBlocks())
                if (t && t->isEnabled() && t->getType() >= 1 && t->getPosition().x > body->getPosition().x + 200.f)
                    lit.push_back(t);
        GroundTile* best = nullptr;
        around = 0;
        for (GroundTile* t : lit) {
            int n = 0;
            for (GroundTile* u : lit)
                if (std::fabs(u->getPosition().x - t->getPosition().x) < reach &&
                    std::fabs(u->getPosition().y - t->getPosition().y) < reach)
                    ++n;
            if (n > around) {
                around = n;
                best = t;
            }
        }
        return best;
    }

    Gun* gun = nullptr;
};

ArmedWorld& armed() {
    static ArmedWorld* w = new ArmedWorld();  // shared by the cases; never destroyed
    return *w;
}

void BM_EverythingInFlight(benchmark::State& state) {
    ArmedWorld& w = armed();
    // A first volley grows whatever grows once (action lists, contact queue, drawn lists).
    w.fireEverything();
    for (int i = 0; i < 240; ++i) w.frame();
    double frames = 0, frameMs = 0, stepMs = 0;
    unsigned long allocs = 0;
    int inFlight = 0, shells = 0;
    for (auto _ : state) {
        g_allocs = 0;
        g_counting = true;
        w.fireEverything();
        inFlight = w.bullets->getInFlightCount();
        shells = w.bullets->getShellsInFlightCount();
        for (int i = 0; i < 120; ++i) {
            const auto start = Clock::now();
            stepMs += w.frame();
            frameMs += msSince(start);
            ++frames;
        }
        g_counting = false;
        allocs += g_allocs.load();
        for (int i = 0; i < 240; ++i) w.frame();  // everything back in the pool before the next volley
    }
    state.counters["in_flight"] = inFlight;
    state.counters["shells_in_flight"] = shells;
    state.counters["allocs"] = (double)allocs;
    state.counters["frame_ms_mean"] = frameMs / frames;
    state.counters["physics_ms_mean"] = stepMs / frames;
    state.counters["update_per_physics"] = stepMs > 0 ? frameMs / stepMs : 0;
    state.SetLabel("60 projectiles and 15 shells fired at once, then 120 frames");
}
BENCHMARK(BM_EverythingInFlight)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_RocketBlastBreaking20Blocks(benchmark::State& state) {
    ArmedWorld& w = armed();
    // Each frame of a blast that breaks 20 blocks or more. A blast breaks its blocks over a
    // few frames: re-tiling gives the neighbours of a broken block fresh bodies, which meet
    // the blast's fixture in the next step.
    std::vector<double> blastFrames;
    double worst = 0;
    int blasts = 0, bigBlasts = 0, blocksMin = 1 << 30, blocksMax = 0, mostInOneFrame = 0;
    long blocksTotal = 0;
    for (auto _ : state) {
        for (int blast = 0; blast < 200; ++blast) {
            // Fresh ground ahead, and the spot where the blast reaches most blocks.
            int around = 0;
            GroundTile* target = nullptr;
            for (int tries = 0; tries < 20 && around < 25; ++tries) {
                for (int i = 0; i < 30; ++i) w.frame();
                target = w.densestBlock(160.f, around);
            }
            if (!target) continue;
            const eng::Vec2 at = target->getPosition();
            // A rocket inside the block: it meets it in the next step and goes off there.
            w.gun->shoot(at.x, at.y, kAhead, 1, 25.f, Bullet::BULLET_ROCKET, 1, true);
            std::vector<double> frames;
            int broken = 0;
            for (int i = 0; i < 12; ++i) {  // the impact, then the blast's lifetime and a little more
                const int before = RunStats::get().blocksDestroyed;
                const auto start = Clock::now();
                w.frame();
                frames.push_back(msSince(start));
                const int n = RunStats::get().blocksDestroyed - before;
                broken += n;
                mostInOneFrame = std::max(mostInOneFrame, n);
            }
            ++blasts;
            blocksTotal += broken;
            blocksMin = std::min(blocksMin, broken);
            blocksMax = std::max(blocksMax, broken);
            if (broken < 20) continue;
            ++bigBlasts;
            for (double ms : frames) {
                blastFrames.push_back(ms);
                worst = std::max(worst, ms);
            }
        }
    }
    state.counters["blasts"] = blasts;
    state.counters["blasts_20_or_more"] = bigBlasts;
    state.counters["blocks_per_blast_min"] = blocksMin;
    state.counters["blocks_per_blast_mean"] = blasts ? (double)blocksTotal / blasts : 0;
    state.counters["blocks_per_blast_max"] = blocksMax;
    state.counters["blocks_in_one_frame_max"] = mostInOneFrame;
    state.counters["frame_ms_p50"] = percentile(blastFrames, 0.5);
    state.counters["frame_ms_p99"] = percentile(blastFrames, 0.99);
    state.counters["frame_ms_max"] = worst;
    state.counters["budget_share_p99"] = percentile(blastFrames, 0.99) / (1000.0 / 60.0);
    state.SetLabel("the frames of rocket blasts breaking 20 blocks or more");
}
BENCHMARK(BM_RocketBlastBreaking20Blocks)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
