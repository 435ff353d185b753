// Frame cost of the enemies at the largest population the pool allows: every
// enemy of the pool placed at once (10 soldiers, 4 kamikazes, 2 walking and
// 2 flying robots, records of each kind from the shipped game data), all on
// screen and alive, round a hero who stands still. A frame is what play does
// to them: the world step, the projectiles, the pool's update (patrols, rays on
// their schedule, spotting, shooting, deaths), the camera, the contacts.
//
// The ground is made of 64-pixel static blocks, as lit chunk ground is. An enemy
// sees the hero along one ray and a living enemy blocks it, and soldiers and
// walking robots fire level: on one flat floor only the front enemy would see
// him, and those behind would shoot the ones in front. So the hero stands on a
// pillar a little over two blocks high (out of the kamikazes' reach, and seen over
// the heads of the floor's front enemies), a one-block wall covers the front soldier of the
// floor from the one behind, and more enemies stand on a column of floating
// ledges, one above another, each firing along its own height. Those that cannot
// see him patrol behind those that can; the drones hover over the floor in front
// of the ledges; the kamikazes run at him from a pit behind the pillar. An enemy
// that dies all the same (its own or a comrade's shot) lies 1.5 s, is moved behind
// the camera, parked there by the pool, and placed again at its spot, as a chunk
// places a new one: the population stays full.
//
// After those, the engine's loop runs as the host's does (scheduled updates,
// actions, drawing on the null back-end): "with_draw" times include it.
//
// Reported: mean and p99 frame time, the step's mean, the pool's update's mean,
// the ratio of frame to step, projectiles fired by the enemies per second, bullets
// that hit the hero per second, the enemies alive, on screen and with the hero in
// sight (means over the measured frames), projectiles in flight, deaths and
// placements, and the heap allocations of the measured frames (any fails the case).
// Run from a release build: build/<tree>/bench/bench_enemies_frame
#include <benchmark/benchmark.h>

#include <cstdio>

#include "SkeletonNode.h"
#include "2d/Node.h"
#include "data/ObjectData.h"
#include "data/ObjectsData.h"
#include "enemies/Ennemy.h"
#include "enemies/MovingEnnemy.h"

#include "support/CountingNew.h"
#include "support/BenchWorld.h"

namespace {

constexpr float kBlock = 64.f;        // side of a ground block, pixels
constexpr float kFloorTop = 384.f;    // top of the floor, world pixels
constexpr float kStandHeight = 24.f;  // an enemy is placed with its body's centre this far above its ground
constexpr int kPopulation = EnnemisPool::SOLDIERS + EnnemisPool::KAMIKAZES + EnnemisPool::ROBOTS +
                            EnnemisPool::FLYING_ROBOTS;
/// Frames a dead enemy lies where it fell before it is moved behind the camera.
constexpr int kDeadFrames = 90;

/// Every ground block answers contacts and rays as ground.
class GroundBlock : public Collider {
public:
    void collided(int, Collider*, int) override {}
    int getCollisionType() override { return COLLISION_GROUND; }
    bool isCollisionActive() override { return true; }
};

/// The hero as the enemies see him: the node they aim at, a still body that their
/// sight rays and bullets meet, and a count of the hits he takes (he never dies).
class StandInHero : public eng::Node, public WorldHero, public Collider {
public:
    int bulletHits = 0;
    eng::Node* getHeroNode() override { return this; }
    float getHeroSpeedY() override { return 0.f; }
    bool isHeroDying() override { return false; }
    bool isHeroKnifing() override { return false; }
    ExplosiveSensor* getHeroFallSensor() override { return nullptr; }
    int getHeroVehicleKind() override { return 0; }
    void collided(int, Collider* other, int) override {
        if (other && other->getCollisionType() == COLLISION_ENEMY_BULLET) ++bulletHits;
    }
    int getCollisionType() override { return COLLISION_PLAYER; }
    bool isCollisionActive() override { return true; }
};

// --- the arena, world pixels ---------------------------------------------------------------

/// The hero's pillar on the floor, two blocks wide; the hero stands at its right edge.
/// Its top is as high as the floor's enemies can look up to (their sight stops 150
/// pixels above their centres), so that the lowest ledge's shots meet him.
constexpr float kPillarLeft = 0.f, kPillarRight = 128.f, kPillarTop = kFloorTop + 148.f;
const eng::Vec2 kHero(108.f, kPillarTop + 20.f);
/// The kamikazes' pit behind the pillar, closed on its left by a wall as high as the view.
constexpr float kPitWallLeft = -448.f;
/// The low wall that covers the front soldier of the floor (one block).
constexpr float kCoverLeft = 384.f;
/// The floor ends at a wall as high as the view. The two walls keep everyone on screen:
/// an enemy off screen stops (its body is put away until the camera sees it).
constexpr float kEndWallLeft = 960.f, kEndWallTop = 1152.f;
/// The column of floating ledges, one block thick: their left and right ends and the
/// tops of the ledges, low to high. Each top is 140 pixels above the last, room for an
/// enemy between two ledges; the lowest clears the heads of the floor's enemies, and its
/// enemies' level shots cross the hero.
constexpr float kLedgeLeft = 640.f, kLedgeRight = kEndWallLeft;
constexpr float kLedgeTops[] = {528.f, 668.f, 808.f, 948.f};

struct Spot {
    int record;  ///< key of an "ennemis" record of the game data
    float x, y;  ///< where the body's centre is placed, world pixels
};

// Soldiers 101 (gun), 102 (kalash), 103 (grenadier), walking robot 111, drone 121, kamikaze 131.
constexpr Spot kSpots[kPopulation] = {
    // The pit behind the hero.
    {131, -340.f, kFloorTop + kStandHeight},
    {131, -250.f, kFloorTop + kStandHeight},
    {131, -160.f, kFloorTop + kStandHeight},
    {131, -70.f, kFloorTop + kStandHeight},
    // The floor: one behind the cover, one beyond it, two patrolling behind him.
    {102, 300.f, kFloorTop + kStandHeight},
    {101, 620.f, kFloorTop + kStandHeight},
    {103, 780.f, kFloorTop + kStandHeight},
    {111, 900.f, kFloorTop + kStandHeight},
    // The ledges: one at the open end of each, one behind.
    {101, 680.f, kLedgeTops[0] + kStandHeight},
    {101, 820.f, kLedgeTops[0] + kStandHeight},
    {102, 680.f, kLedgeTops[1] + kStandHeight},
    {103, 820.f, kLedgeTops[1] + kStandHeight},
    {111, 680.f, kLedgeTops[2] + kStandHeight},
    {101, 820.f, kLedgeTops[2] + kStandHeight},
    {102, 680.f, kLedgeTops[3] + kStandHeight},
    {101, 820.f, kLedgeTops[3] + kStandHeight},
    // The drones, hovering over the floor.
    {121, 500.f, kFloorTop + 70.f},
    {121, 560.f, kFloorTop + 70.f},
};

/// Counts of one run of frames.
struct Tally {
    std::vector<double> frameMs;
    std::vector<double> frameWithEngineMs;  ///< the frame and the engine's part after it
    double engineMs = 0;
    double stepMs = 0;
    double enemiesMs = 0;  ///< the pool's update alone
    long shots = 0;
    long aliveFrames = 0;     ///< sum over frames of the enemies alive
    long spottingFrames = 0;  ///< sum over frames of the enemies with the hero in sight
    int spottingMax = 0;
    long activeFrames = 0;    ///< sum over frames of the living enemies on screen (bodies enabled)
    long inFlightFrames = 0;  ///< sum over frames of the projectiles in flight
    int inFlightMax = 0;
    int deaths = 0;
    int replaced = 0;
};

/// The arena with its pools and every enemy placed, run a while so that whatever
/// grows once (action lists, contact queue, one-shot animation names) has grown.
struct Arena : BenchStage {
    Arena() {
        openBenchStoreAndAssets();
        eng::Director::getInstance()->setDesignResolutionSize(1280.f, 800.f, eng::ResolutionPolicy::FIXED_WIDTH);
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
        Gamedata::getInstance()->init();
        srand48(5);
        // What the gameplay scene sets up before play: every statistic and every sound.
        StatsManager* stats = StatsManager::getInstance();
        stats->loadStats();
        for (int type = Stat::STAT_KILL_ENNEMIS; type <= Stat::STAT_DESTROY_TILE; ++type) stats->getStat(type);
        for (const char* effect : GameSounds::EFFECTS) eng::AudioEngine::getInstance().preloadEffect(effect);

        // The layer is drawn as the game's world layer is: in the running scene, every frame.
        createStage(true, true);
        buildGround();

        hero = new StandInHero();
        hero->setPosition(kHero);
        heroBody = PhysicNode::createCircle(nullptr, world, 1.f, 0.f, 0.f, false, hero, 40, Collider::COLLISION_PLAYER,
                                            Collider::MASK_PLAYER, Collider::MAIN_FIXTURE, false, false);
        heroBody->setPosition(kHero.x, kHero.y);
        camera = PlayerCamera::create(static_cast<WorldHero*>(hero));
        camera->retain();
        camera->startWithTarget(layer);
        camera->reset();

        blood = new Blood(layer, world, 70);
        bullets = new BulletsPool(layer, world);
        pool.init(hero, layer, world, blood, bullets);
        const EnnemisData* records = Gamedata::getInstance()->getEnnemisData();
        for (int i = 0; i < kPopulation; ++i) {
            data[i] = records ? records->getEnnemiData(kSpots[i].record) : nullptr;
            placed[i] = nullptr;
            deadFor[i] = 0;
        }
        for (int i = 0; i < kPopulation; ++i) {
            if (!data[i]) problem = "an enemy record of the arena is not in the game data";
            if (!place(i)) problem = "the pool had no enemy free for a spot of the arena";
            auto* m = dynamic_cast<MovingEnnemy*>(placed[i]);
            if (m && !m->getSkeleton()->hasAnimation(m->getRunAnimeName()))
                problem = "the enemies' skeletons are missing (generated assets not built?)";
        }
        Tally warm;
        warm.frameMs.reserve(kWarmFrames);
        warm.frameWithEngineMs.reserve(kWarmFrames);
        for (int i = 0; i < kWarmFrames; ++i) frame(warm);
    }

    void buildGround() {
        // Four rows of floor under the whole view, then the walls, the pillar and the ledges.
        for (float x = -704.f; x < 1664.f; x += kBlock)
            for (float y = kFloorTop - 4 * kBlock; y < kFloorTop; y += kBlock) block(x, y);
        for (float y = kFloorTop; y < kEndWallTop; y += kBlock) block(kPitWallLeft, y);
        for (float x = kPillarLeft; x < kPillarRight; x += kBlock) {
            block(x, kFloorTop);
            block(x, kFloorTop + kBlock);
            block(x, kPillarTop - kBlock);  // overlaps the one below: the top is not on the grid
        }
        block(kCoverLeft, kFloorTop);
        for (float y = kFloorTop; y < kEndWallTop; y += kBlock) block(kEndWallLeft, y);
        for (float top : kLedgeTops)
            for (float x = kLedgeLeft; x < kLedgeRight; x += kBlock) block(x, top - kBlock);
    }
    /// One static block whose lower left corner is at (x, y).
    void block(float x, float y) {
        PhysicNode* b = PhysicNode::createBox(nullptr, world, 10.f, 0.f, 0.f, false, &ground, (int)kBlock, (int)kBlock,
                                              Collider::COLLISION_GROUND, Collider::MASK_GROUND,
                                              Collider::MAIN_FIXTURE, false, false);
        b->setPosition(x + kBlock / 2.f, y + kBlock / 2.f);
        blocks.push_back(b);
    }

    /// Places spot i's enemy; false when the pool had none of its kind free.
    bool place(int i) {
        placed[i] = pool.spawnEnnemy(data[i], eng::Vec2(kSpots[i].x, kSpots[i].y));
        deadFor[i] = 0;
        return placed[i] != nullptr;
    }

    /// One frame of play; its times, shots and population go to `t`.
    void frame(Tally& t) {
        const auto start = Clock::now();
        world->Step(kDt, 2, 1);
        t.stepMs += msSince(start);
        bullets->update(kDt);
        const int before = bullets->getInFlightCount();
        const auto enemiesStart = Clock::now();
        pool.update(kDt);
        t.enemiesMs += msSince(enemiesStart);
        const int fired = bullets->getInFlightCount() - before;
        camera->step(kDt);
        contacts->update(kDt);
        t.frameMs.push_back(msSince(start));
        // The engine's part of the frame: scheduled updates, actions, drawing on the null back-end.
        const auto engineStart = Clock::now();
        eng::Director::getInstance()->mainLoop(kDt);
        t.frameWithEngineMs.push_back(msSince(start));
        t.engineMs += msSince(engineStart);

        t.shots += fired;
        const int inFlight = bullets->getInFlightCount();
        t.inFlightFrames += inFlight;
        t.inFlightMax = std::max(t.inFlightMax, inFlight);
        int spotting = 0;
        for (int i = 0; i < kPopulation; ++i) {
            Ennemy* e = placed[i];
            if (!e) {
                t.replaced += place(i) ? 1 : 0;
                continue;
            }
            if (e->isAlive()) {
                ++t.aliveFrames;
                if (auto* m = dynamic_cast<MovingEnnemy*>(e)) {
                    if (m->getPhysic()->isEnabled()) ++t.activeFrames;
                    if (m->isSpotted()) ++spotting;
                }
                continue;
            }
            // Dead: lies a while, then goes behind the camera, where the next update parks it.
            if (deadFor[i] == 0) ++t.deaths;
            if (++deadFor[i] == kDeadFrames)
                e->appendToPosition(-4000.f, 0.f);
            else if (deadFor[i] > kDeadFrames)
                t.replaced += place(i) ? 1 : 0;
        }
        t.spottingFrames += spotting;
        t.spottingMax = std::max(t.spottingMax, spotting);
    }

    static constexpr int kWarmFrames = 900;

    GroundBlock ground;
    std::vector<PhysicNode*> blocks;
    StandInHero* hero = nullptr;
    PhysicNode* heroBody = nullptr;
    PlayerCamera* camera = nullptr;
    Blood* blood = nullptr;
    BulletsPool* bullets = nullptr;
    EnnemisPool pool;
    const EnnemiData* data[kPopulation] = {};
    Ennemy* placed[kPopulation] = {};
    int deadFor[kPopulation] = {};
    /// Why the arena is not the one meant, or null.
    const char* problem = nullptr;
};

Arena& arena() {
    static Arena* a = new Arena();  // never destroyed: the process ends with the benchmarks
    return *a;
}

constexpr int kFramesPerIteration = 600;  // ten seconds of play
constexpr int kIterations = 5;

void BM_FullPopulationFrame(benchmark::State& state) {
    Arena& a = arena();
    if (a.problem) {
        state.SkipWithError(a.problem);
        return;
    }
    Tally t;
    t.frameMs.reserve((size_t)kFramesPerIteration * kIterations);  // no growth while counting
    t.frameWithEngineMs.reserve((size_t)kFramesPerIteration * kIterations);
    const int heroHitsBefore = a.hero->bulletHits;
    unsigned long allocs = 0;
    long frames = 0;
    for (auto _ : state) {
        g_allocs = 0;
        g_counting = true;
        for (int i = 0; i < kFramesPerIteration; ++i) a.frame(t);
        g_counting = false;
        allocs += g_allocs.load();
        frames += kFramesPerIteration;
    }
    double frameMs = 0;
    for (double ms : t.frameMs) frameMs += ms;
    const double seconds = (double)frames * kDt;
    state.counters["frame_ms_mean"] = frameMs / (double)frames;
    state.counters["frame_ms_p99"] = percentile(t.frameMs, 0.99);
    state.counters["physics_ms_mean"] = t.stepMs / (double)frames;
    state.counters["with_draw_ms_mean"] = (frameMs + t.engineMs) / (double)frames;
    state.counters["with_draw_ms_p99"] = percentile(t.frameWithEngineMs, 0.99);
    state.counters["with_draw_per_physics"] = t.stepMs > 0 ? (frameMs + t.engineMs) / t.stepMs : 0;
    state.counters["enemies_ms_mean"] = t.enemiesMs / (double)frames;
    state.counters["update_per_physics"] = t.stepMs > 0 ? frameMs / t.stepMs : 0;
    state.counters["shots_per_second"] = (double)t.shots / seconds;
    state.counters["hero_hits_per_second"] = (double)(a.hero->bulletHits - heroHitsBefore) / seconds;
    state.counters["enemies_alive"] = (double)t.aliveFrames / (double)frames;
    state.counters["enemies_on_screen"] = (double)t.activeFrames / (double)frames;
    state.counters["enemies_spotting"] = (double)t.spottingFrames / (double)frames;
    state.counters["enemies_spotting_max"] = t.spottingMax;
    state.counters["in_flight_mean"] = (double)t.inFlightFrames / (double)frames;
    state.counters["in_flight_max"] = t.inFlightMax;
    state.counters["deaths"] = t.deaths;
    state.counters["replaced"] = t.replaced;
    state.counters["quads"] = eng::Director::getInstance()->getLastFrameStats().quads;
    state.counters["allocs"] = (double)allocs;
    state.SetLabel(std::to_string(kPopulation) + " enemies placed at once round a still hero");
    if (allocs > 0) {
        char message[160];
        std::snprintf(message, sizeof message,
                      "%lu heap allocations in %ld frames of play (break on benchAllocationWhileCounting)", allocs,
                      frames);
        state.SkipWithError(message);
    }
}
BENCHMARK(BM_FullPopulationFrame)->Iterations(kIterations)->Unit(benchmark::kMillisecond);

}  // namespace
