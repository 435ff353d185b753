/*
 * Drives a Scroller frame by frame and checks how it streams level chunks under a moving camera.
 * The fixture starts a demo run with two active chunks and a spare. When the screen's left edge
 * nears the switch point, the spare becomes the pending chunk; a later frame rotates it in and
 * turns the oldest active chunk into the new spare. Before each update the world layer is moved
 * and its left edge passed along, so that both agree. Further tests cover difficulty, vehicle
 * content, heap use and start-up parsing, and the last two build their own Scroller on level data
 * with gaps.
 */
#include <set>
#include <string>
#include <vector>

#include "AllocCounting.h"
#include "WorldFixture.h"
#include "app/RunStats.h"
#include "data/LevelsData.h"
#include "effects/Blood.h"
#include "enemies/EnnemisPool.h"
#include "physics/PhysicNode.h"
#include "world/GroundTile.h"
#include "world/MapData.h"
#include "world/MapDatas.h"
#include "world/ScrollableLayer.h"
#include "world/Scroller.h"
#include "world/TileData.h"

using namespace worldtest;

namespace {

class ScrollerTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        loadData();
        blood = new Blood(layer, world, 70);
        scroller = new Scroller(layer, world, &hero, blood, &enemies, nullptr);
        hero.node->setPosition(640.f, 600.f);
        // Demo mode has to be on before reset(), which draws the first two chunks: it holds the
        // difficulty at 0 and so decides which list they come from.
        scroller->setDemoMode(true);
        scroller->reset();
    }
    // The scroller was given the blood pointer, so it goes first. Both were given the layer and
    // world of the base fixture, whose TearDown therefore runs last.
    void TearDown() override {
        delete scroller;
        delete blood;
        WorldTest::TearDown();
    }
    /// One frame with the screen's left edge at `left`.
    void frame(float left) {
        // The world layer moves left as the camera moves right: a left edge at 1260 means a layer
        // x of -1260. The two have to agree, because the camera's tests read the layer while the
        // scroller uses the number it is passed.
        layer->setPosition(eng::Vec2(-left, layer->getPositionY()));
        scroller->update(1.f / 60.f, left, 50.f, 0.f);
    }
    /// Prepares and rotates one chunk.
    void advanceOneChunk() {
        // At 50 short of the switch point the scroller already prepares a chunk but does not
        // rotate yet.
        frame(scroller->getSwitchX() - 50.f);
        ASSERT_NE(scroller->getPendingChunk(), nullptr);
        // One past the switch point the prepared chunk rotates in and the switch point moves on,
        // so the helper can be called several times in a row. A failed ASSERT in here ends only
        // the helper, not the calling test.
        frame(scroller->getSwitchX() + 1.f);
        ASSERT_EQ(scroller->getPendingChunk(), nullptr);
    }

    Blood* blood = nullptr;
    EnnemisPool enemies;
    Scroller* scroller = nullptr;
};

TEST_F(ScrollerTest, FirstResetPlacesTwoChunksAndASpare) {
    const auto& active = scroller->getActiveChunks();
    ASSERT_EQ(active.size(), 2u);
    EXPECT_EQ(scroller->getSpareChunks().size(), 1u);
    EXPECT_EQ(scroller->getPendingChunk(), nullptr);
    const float w = active[0]->getLayerWidth();
    EXPECT_FLOAT_EQ(w, (float)(W * (T - 1)));
    EXPECT_EQ(active[0]->getPosition(), eng::Vec2(0.f, 0.f));
    EXPECT_EQ(active[1]->getPosition(), eng::Vec2(w, 0.f));
    // The next chunk goes to the right end of the second one, while the switch point is the right
    // end of the first: the left edge has to pass the whole first chunk before it is recycled.
    EXPECT_FLOAT_EQ(scroller->getNextX(), w + active[1]->getLayerWidth());
    EXPECT_FLOAT_EQ(scroller->getSwitchX(), w);
    // The two starting chunks count towards the chunk counter but not as streamed, so the counter
    // runs 2 ahead.
    EXPECT_EQ(scroller->getChunkCounter(), 2);
    EXPECT_EQ(scroller->getChunksStreamed(), 0);
    EXPECT_EQ(scroller->getDifficulty(), 0);
    EXPECT_EQ(active[0]->getNext(), active[1]);
    EXPECT_EQ(active[1]->getPrev(), active[0]);
    EXPECT_EQ(active[0]->getMapData()->getNext(), active[1]->getMapData());
    // The demo run draws from the difficulty 0 list.
    const auto& easy = Gamedata::getInstance()->getLevelsData()->getLevelsByVehicle().at(0).at(0);
    for (ScrollableLayer* c : active)
        EXPECT_NE(std::find(easy.begin(), easy.end(), c->getChunkName()), easy.end()) << c->getChunkName();
}

TEST_F(ScrollerTest, DifficultyRisesAtTheFourthAndEighthChunkOutsideTheDemo) {
    // Six rotations take the counter from 2 to 8, through both thresholds, so a difficulty of 0
    // shows that the demo ignores them.
    for (int i = 0; i < 6; ++i) advanceOneChunk();
    EXPECT_EQ(scroller->getDifficulty(), 0);  // demo: stays 0
    scroller->reset();
    scroller->setDemoMode(false);
    EXPECT_EQ(scroller->getDifficulty(), 1);
    advanceOneChunk();  // chunk 3
    EXPECT_EQ(scroller->getDifficulty(), 1);
    advanceOneChunk();  // chunk 4
    EXPECT_EQ(scroller->getChunkCounter(), 4);
    EXPECT_EQ(scroller->getDifficulty(), 2);
    EXPECT_EQ(RunStats::get().difficulty, 2);
    // Three more chunks bring the counter to 7, one short of the next step.
    for (int i = 0; i < 3; ++i) advanceOneChunk();
    EXPECT_EQ(scroller->getDifficulty(), 2);
    advanceOneChunk();  // chunk 8
    EXPECT_EQ(scroller->getDifficulty(), 3);
    // The rotations since the reset add up to 1 + 1 + 3 + 1 = 6. The six from the demo run are not
    // included, so reset() clears this count.
    EXPECT_EQ(scroller->getChunksStreamed(), 6);
}

TEST_F(ScrollerTest, CameraJumpingPastTheSwitchPointPreparesFirstAndRotatesNextFrame) {
    ScrollableLayer* a = scroller->getActiveChunks()[0];
    ScrollableLayer* b = scroller->getActiveChunks()[1];
    const float w = a->getLayerWidth();
    const float next = scroller->getNextX();
    int placed = RunStats::get().chunksPlaced;
    // A jump to 500 past the switch point with nothing prepared. Preparing and rotating take a
    // frame each, so this frame lays out a chunk and the same call repeated below rotates it in.
    frame(w + 500.f);
    ScrollableLayer* p = scroller->getPendingChunk();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(RunStats::get().chunksPlaced, placed + 1);
    EXPECT_EQ(scroller->getActiveChunks()[0], a);  // not rotated in the same frame
    // The new chunk stands at the old next x, which is the right end of b, and is linked both ways
    // before it becomes active.
    EXPECT_EQ(p->getPosition(), eng::Vec2(next, 0.f));
    EXPECT_EQ(b->getNext(), p);
    EXPECT_EQ(p->getPrev(), b);
    EXPECT_TRUE(scroller->getSpareChunks().empty());

    frame(w + 500.f);
    EXPECT_EQ(scroller->getPendingChunk(), nullptr);
    ASSERT_EQ(scroller->getActiveChunks().size(), 2u);
    EXPECT_EQ(scroller->getActiveChunks()[0], b);
    EXPECT_EQ(scroller->getActiveChunks()[1], p);
    ASSERT_EQ(scroller->getSpareChunks().size(), 1u);
    EXPECT_EQ(scroller->getSpareChunks()[0], a);
    EXPECT_EQ(a->getMapData(), nullptr);  // its grids went back
    // Both marks move on by one chunk: the switch point to the right end of b, which is now first,
    // and the next x by the width of p.
    EXPECT_FLOAT_EQ(scroller->getSwitchX(), w + b->getLayerWidth());
    EXPECT_FLOAT_EQ(scroller->getNextX(), next + p->getLayerWidth());
    // The link back to a has to go, because a is now a spare that will be laid out again somewhere
    // else.
    EXPECT_EQ(b->getPrev(), nullptr);
}

TEST_F(ScrollerTest, RidingAVehicleOverlaysEachChunkOnceAndDismountingRestores) {
    hero.vehicleKind = 3;  // the jeep has level lists
    frame(0.f);
    for (ScrollableLayer* c : scroller->getActiveChunks()) {
        EXPECT_EQ(c->getMapType(), 3);
        EXPECT_NE(c->getVehicleMapData(), nullptr);
    }
    // The grid pointer is kept so that a second frame with the same vehicle can be shown to leave
    // the overlay in place.
    const MapData* first = scroller->getActiveChunks()[0]->getVehicleMapData();
    frame(0.f);
    EXPECT_EQ(scroller->getActiveChunks()[0]->getVehicleMapData(), first);  // not overlaid again

    hero.vehicleKind = 0;
    frame(0.f);
    for (ScrollableLayer* c : scroller->getActiveChunks()) {
        EXPECT_EQ(c->getMapType(), 0);
        EXPECT_EQ(c->getVehicleMapData(), nullptr);
    }
    // All three grids of each name are free again, so dismounting returned the borrowed ones. Only
    // the first list for vehicle 3 is looked at, whichever difficulty it belongs to.
    for (const auto& name : Gamedata::getInstance()->getLevelsData()->getLevelsByVehicle().at(3).begin()->second)
        EXPECT_EQ(scroller->getRegistry()->getAvailableCount(name), 3u) << name;

    hero.vehicleKind = 2;  // the motorbike has none: ordinary content stays
    frame(0.f);
    for (ScrollableLayer* c : scroller->getActiveChunks()) EXPECT_EQ(c->getMapType(), 0);
}

// Set-up has already pointed the enemies at the hero's node. gameOver() clears that pointer, so
// from then on the pool's target is null.
TEST_F(ScrollerTest, GameOverClearsTheEnemiesTarget) {
    EXPECT_EQ(enemies.getTarget(), hero.node);
    scroller->gameOver();
    EXPECT_EQ(enemies.getTarget(), nullptr);
}

/// The demo run's motion: a body flying right at 1000 pixels per second under the camera.
TEST_F(ScrollerTest, StreamsUnderAFollowingCameraWithoutAllocatingAfterTheFirstRotation) {
    camera->setOffset();
    PhysicNode* body = PhysicNode::createCircle(nullptr, world, 1.f, 0.f, 0.f, true, nullptr, 40,
                                                Collider::COLLISION_PLAYER, 0, 0, false, false);
    body->enableGravity(false);
    body->setPosition(640.f, 600.f);
    scroller->setDemoMode(false);

    const float dt = 1.f / 60.f;
    const int placedBefore = RunStats::get().chunksPlaced;
    ScrollableLayer* firstActive = scroller->getActiveChunks()[0];
    bool rotated = false;
    uint64_t allocations = 0;
    AllocGate* gate = nullptr;
    auto runFrame = [&]() {
        // There are 32 pixels to a physics metre, so 1000 pixels per second is 31.25. The speed is
        // set again in each frame so that nothing met on the way slows the flight for long.
        body->getBody()->SetLinearVelocity(b2Vec2(1000.f / 32.f, 0.f));
        // The order matters: physics moves the body, the hero follows it, the camera follows the
        // hero and shifts the layer, and only then is the layer's x right for the scroller.
        world->Step(dt, 2, 1);
        body->update(dt);
        hero.node->setPosition(body->getPosition());
        camera->step(dt);
        scroller->update(dt, -layer->getPositionX(), 1000.f / 32.f, 0.f);
        // A different first chunk means that the first rotation is over. Counting starts here, so
        // allocations made while warming up are left out. The gate is on the heap because it has
        // to outlast this call of the lambda.
        if (!rotated && scroller->getActiveChunks()[0] != firstActive) {
            rotated = true;
            gate = new AllocGate();
        }
    };
    for (int i = 0; i < 3600; ++i) runFrame();
    // The gate is closed before the checks below, whose own allocations would otherwise be
    // counted.
    if (gate) {
        allocations = gate->count();
        delete gate;
    }
    ASSERT_TRUE(rotated);
    // 3600 frames of 1/60 s cover about 60000 pixels. With chunks 1260 wide that makes some 47 of
    // them, so 40 leaves a margin.
    EXPECT_GE(RunStats::get().chunksPlaced - placedBefore, 40);  // 60 s at 1000 px/s
    EXPECT_EQ(allocations, 0u);
    // The world is continuous: the active chunks sit side by side ahead of the camera's left edge.
    const auto& active = scroller->getActiveChunks();
    EXPECT_FLOAT_EQ(active[1]->getPosition().x, active[0]->getPosition().x + active[0]->getLayerWidth());
    EXPECT_LE(active[0]->getPosition().x, -layer->getPositionX());
    EXPECT_GT(scroller->getDifficulty(), 3);
    // Blocks near the screen hold sprites and bodies.
    int lit = 0;
    // Air slots are null, so the pointer is tested before isEnabled(); the sum counts the blocks
    // that are lit.
    for (ScrollableLayer* c : active)
        for (GroundTile* t : c->getBlocks()) lit += t && t->isEnabled();
    EXPECT_GT(lit, 50);

    // Twenty holes at once: re-tiling, debris, stats and pool traffic, still without allocating.
    std::vector<GroundTile*> targets;
    // The targets are gathered before the next gate opens, since growing the vector allocates.
    for (ScrollableLayer* c : active)
        for (GroundTile* t : c->getBlocks())
            if (t && t->isEnabled() && targets.size() < 20) targets.push_back(t);
    ASSERT_EQ(targets.size(), 20u);
    const int destroyedBefore = RunStats::get().blocksDestroyed;
    {
        AllocGate holes;
        for (GroundTile* t : targets) t->destroyTile();
        // The frame after the destructions is measured as well. The rotated flag is already true,
        // so runFrame opens no further gate.
        runFrame();
        EXPECT_EQ(holes.count(), 0u);
    }
    EXPECT_EQ(RunStats::get().blocksDestroyed, destroyedBefore + 20);
    delete body;
}

/// The same flight, checked as it goes: the chunks light exactly the blocks that their own
/// camera test finds near the screen, and nothing parked is left for the world layer to draw.
TEST_F(ScrollerTest, StreamingLightsTheBlocksNearTheScreenAndDrawsNoParkedTile) {
    camera->setOffset();
    PhysicNode* body = PhysicNode::createCircle(nullptr, world, 1.f, 0.f, 0.f, true, nullptr, 40,
                                                Collider::COLLISION_PLAYER, 0, 0, false, false);
    body->enableGravity(false);
    body->setPosition(640.f, 600.f);
    const float dt = 1.f / 60.f;
    // Half a screen sideways and VISIBILITY_MARGIN_Y up and down is the reach within which a block
    // is expected to be lit.
    const eng::Vec2 margin(eng::Director::getInstance()->getVisibleSize().width / 2.f,
                           GroundTile::VISIBILITY_MARGIN_Y);
    int checked = 0, lit = 0;
    // The flight lasts 15 s. The vertical speed turns round every 120 frames, which is 2 s, so the
    // body swings 600 pixels one way and then back.
    for (int i = 0; i < 900; ++i) {
        // Up and down as well as right, so that rows come and go too.
        body->getBody()->SetLinearVelocity(b2Vec2(600.f / 32.f, (i % 240 < 120 ? 300.f : -300.f) / 32.f));
        world->Step(dt, 2, 1);
        body->update(dt);
        hero.node->setPosition(body->getPosition());
        camera->step(dt);
        // This has to be a copy and not a reference: update() changes the scroller's own list, and
        // the comparison below needs the earlier one.
        const std::vector<ScrollableLayer*> activeBefore = scroller->getActiveChunks();
        ScrollableLayer* pendingBefore = scroller->getPendingChunk();
        scroller->update(dt, -layer->getPositionX(), 600.f / 32.f, 0.f);
        // A frame that prepares or rotates a chunk re-tiles border columns (lighting them
        // wherever they are) after the blocks' update: the next frame settles them.
        if (scroller->getActiveChunks() != activeBefore || scroller->getPendingChunk() != pendingBefore) continue;
        // Only every tenth frame is checked, and one skipped above for a change of chunks is not
        // made up for later.
        if (i % 10 != 0) continue;
        for (ScrollableLayer* c : scroller->getActiveChunks()) {
            for (const auto* list : {&c->getBlocks(), &c->getBackgroundBlocks()}) {
                for (GroundTile* t : *list) {
                    if (!t) continue;
                    const eng::Vec2 p = t->getBlockPosition();
                    // A lit block needs an x above 0, has to be whole and has to lie inside the
                    // margin. The comparison works both ways, so a block lit too far out fails
                    // just like one left dark nearby.
                    const bool near = p.x > 0.f && !t->isDestroyed() && camera->isVisible(p, margin);
                    EXPECT_EQ(t->isEnabled(), near) << "block at " << p.x << ", " << p.y << " frame " << i;
                    ++checked;
                    lit += near;
                }
            }
        }
        // Blocks that are not placed are parked at -10000 on both axes, so a limit of -5000 tells
        // parked sprites from placed ones.
        for (eng::Node* n : layer->getDrawnChildren()) {
            EXPECT_GT(n->getPositionX(), -5000.f) << "a parked sprite is drawn";
            EXPECT_GT(n->getPositionY(), -5000.f) << "a parked sprite is drawn";
        }
    }
    // These limits guard against an empty pass, in which skipped frames or dark chunks would let
    // the loop succeed without testing anything.
    EXPECT_GT(checked, 1000);
    EXPECT_GT(lit, 200);
    delete body;
}

/// Start-up reads each level file once, however many grids the registry makes of it.
TEST_F(ScrollerTest, StartUpParsesEveryLevelFileOnce) {
    const LevelsData* levels = Gamedata::getInstance()->getLevelsData();
    ASSERT_NE(levels, nullptr);
    // The set drops names that are listed more than once, since a file has to be parsed once
    // however often it is listed.
    std::set<std::string> names(levels->getLevelNames().begin(), levels->getLevelNames().end());
    ASSERT_GT(names.size(), 10u);
    const unsigned long before = MapDatas::getChunkFilesParsed();
    const unsigned long tilesetsBefore = eng::TMXMap::getExternalTilesetsParsed();
    // The fixture has built a Scroller already, so the counters are compared before and after this
    // second one, which sets up its own registry and parses the files again.
    Scroller second(layer, world, &hero, blood, &enemies, nullptr);
    EXPECT_EQ(MapDatas::getChunkFilesParsed() - before, names.size());
    // The chunks share one tileset file: read once at most (not at all when already read).
    EXPECT_LE(eng::TMXMap::getExternalTilesetsParsed() - tilesetsBefore, 1u);
    for (const std::string& name : names) {
        // The second scroller has not been reset, so it has laid out no chunk and its full stock
        // of grids is still free.
        EXPECT_EQ(second.getRegistry()->getAvailableCount(name), (size_t)MapDatas::INSTANCES_PER_CHUNK) << name;
        EXPECT_EQ(second.getRegistry()->getAvailableCount(name + MapDatas::BACKGROUND_SUFFIX),
                  (size_t)MapDatas::INSTANCES_PER_CHUNK)
            << name;
    }
    // The instances of one file are separate grids: breaking a cell in one leaves the others whole.
    const std::string& name = *names.begin();
    // Each call takes a grid out of the registry, so a and b are two objects that share one parsed
    // map.
    MapData* a = second.getRegistry()->getMapData(name);
    MapData* b = second.getRegistry()->getMapData(name);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->getMap(), b->getMap());
    // Solid cells throughout give a known start whatever the level contains. Index 0 is cell (0,
    // 0), the one read back from b.
    std::vector<int> solid((size_t)(a->getWidth() * a->getHeight()), MapData::BLOC_SOLID);
    a->init(solid);
    b->init(solid);
    a->setBlocState(0, MapData::BLOC_EMPTY);
    EXPECT_EQ(b->getBlocState(0, 0), MapData::BLOC_SOLID);
    // Grids taken by hand are reset and then returned under the name they were taken with, because
    // the registry counts its free grids by name.
    a->reset();
    b->reset();
    second.getRegistry()->setMapDataAvailable(name, a);
    second.getRegistry()->setMapDataAvailable(name, b);
}

}  // namespace

namespace {

using ScrollerWithoutLevels = worldtest::WorldTest;

// Runs on the plain world fixture, because the set-up of ScrollerTest would load the default data
// and lay out chunks before the test could replace them.
TEST_F(ScrollerWithoutLevels, DataWithoutLevelsStreamsNothingAndNeverCrashes) {
    loadData(gamedataWith({{"levels", "{}"}}));
    captureLog();
    EnnemisPool enemies;
    Scroller scroller(layer, world, &hero, nullptr, &enemies, nullptr);
    scroller.setDemoMode(false);
    scroller.reset();
    EXPECT_TRUE(logged("no level chunk to lay out"));
    // Two layers become active even so, but without grids or width. The next x stays at 0, and
    // code that walks the active list has to expect a null getMapData().
    EXPECT_EQ(scroller.getActiveChunks().size(), 2u);
    EXPECT_FLOAT_EQ(scroller.getNextX(), 0.f);
    // The left edge moves from 0 to 290 over thirty frames, and none of them has a chunk to lay
    // out.
    for (int i = 0; i < 30; ++i) scroller.update(1.f / 60.f, 10.f * (float)i, 0.f, 0.f);
    for (ScrollableLayer* c : scroller.getActiveChunks()) EXPECT_EQ(c->getMapData(), nullptr);
    // Null means that there is no name to draw, so the result has to be checked before it is read.
    EXPECT_EQ(scroller.getRandomLevelName(), nullptr);
}

}  // namespace

namespace {

using ScrollerWithBrokenLevels = worldtest::WorldTest;

TEST_F(ScrollerWithBrokenLevels, ChunksLeftOutOfTheRegistryAreNeverDrawn) {
    writeChunk("small.tmx", "<?xml version=\"1.0\"?><map orientation=\"orthogonal\" width=\"4\" height=\"4\" "
                            "tilewidth=\"64\" tileheight=\"64\"><layer name=\"plain\" width=\"4\" height=\"4\">"
                            "<data encoding=\"csv\">1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1</data></layer></map>");
    // The first chunk that loads sets the size: small.tmx, listed after it, is refused for its size.
    loadData(gamedataWith({{"levels", R"({"0": ["missing.tmx", "levels/start_01.tmx", "small.tmx"],
                                          "1": ["missing.tmx", "small.tmx"]})"}}));
    EnnemisPool enemies;
    Scroller scroller(layer, world, &hero, nullptr, &enemies, nullptr);
    // Ten seeds vary the draw. The list for difficulty 0 also names the two chunks that did not
    // load, and neither may come out.
    for (long seed = 1; seed <= 10; ++seed) {
        srand48(seed);
        scroller.setDemoMode(true);
        scroller.reset();
        for (ScrollableLayer* c : scroller.getActiveChunks()) EXPECT_EQ(c->getChunkName(), "levels/start_01.tmx");
        scroller.setDemoMode(false);  // difficulty 1: only broken chunks in its list
        // When the list of the current difficulty has no usable chunk, the draw falls back to one
        // that did load, here the chunk listed for difficulty 0.
        ASSERT_NE(scroller.getRandomLevelName(), nullptr);
        EXPECT_EQ(*scroller.getRandomLevelName(), "levels/start_01.tmx");
    }
}

}  // namespace
