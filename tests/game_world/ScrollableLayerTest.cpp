/*
 * Checks how a ScrollableLayer lays out a chunk, places it, spawns its objects, re-tiles around
 * destroyed blocks and swaps in vehicle content. The fixture writes small TMX chunks, builds a
 * MapDatas registry from them and hands the layers spy pools that record calls instead of creating
 * anything. A typical test runs construct, then setPosition, then update, and reads back the
 * blocks and the spies' lists. Tile names depend on neighbouring cells, so two layers that touch
 * have to be linked before their border columns are tiled. The registry, tile pool and spies are
 * shared by the layers of one test.
 */
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include "AllocCounting.h"
#include "WorldFixture.h"
#include "data/ObjectData.h"
#include "effects/Blood.h"
#include "effects/Explosion.h"
#include "enemies/EnnemisPool.h"
#include "io/TMXMap.h"
#include "mapobjects/BoxesPool.h"
#include "mapobjects/CollectableCoinsPool.h"
#include "mapobjects/ElementsPool.h"
#include "world/BasePoolTile.h"
#include "world/GroundTile.h"
#include "world/MapDatas.h"
#include "world/ScrollableLayer.h"
#include "world/Scroller.h"
#include "world/TileData.h"
#include "world/TilesPool.h"

using namespace worldtest;

namespace {

// Records the id and position of each spawn request and returns null, so no real enemy is made. A
// null data pointer is stored as id -1, which keeps the call visible in the list.
struct SpyEnemies : EnnemisPool {
    Ennemy* spawnEnnemy(const EnnemiData* data, const eng::Vec2& p) override {
        calls.push_back({data ? data->getId() : -1, p});
        return nullptr;
    }
    struct Call {
        int id;
        eng::Vec2 p;
    };
    std::vector<Call> calls;
};
// Keeps just the ids, in call order, because the tests look at which box data was chosen; the
// position is dropped.
struct SpyBoxes : BoxesPool {
    SpyBoxes() : BoxesPool(nullptr, nullptr) {}
    Box* spawnBox(const ObjectData* data, float, float) override {
        ids.push_back(data ? data->getId() : -1);
        return nullptr;
    }
    std::vector<int> ids;
};
struct SpyElements : ElementsPool {
    SpyElements() : ElementsPool(nullptr, nullptr, nullptr) {}
    Element* spawnElement(const ElementData* data, float x, float y) override {
        ids.push_back(data ? data->getId() : -1);
        at.push_back(eng::Vec2(x, y));
        return nullptr;
    }
    std::vector<int> ids;
    std::vector<eng::Vec2> at;
};
struct SpyCoins : CollectableCoinsPool {
    SpyCoins() : CollectableCoinsPool(nullptr, nullptr) {}
    void spawnCoin(const eng::Vec2& p) override { at.push_back(p); }
    std::vector<eng::Vec2> at;
};
// The texture is read at the moment of the call, so one set on the explosion just before start()
// shows up in the record. Returning true reports a started effect without building particles.
struct SpyDebris : Explosion {
    SpyDebris() : Explosion(nullptr, nullptr, 80, "sand.png") {}
    bool start(float x, float y, float, float, int n) override {
        starts.push_back({eng::Vec2(x, y), n, getTexture()});
        return true;
    }
    struct Start {
        eng::Vec2 p;
        int n;
        std::string texture;
    };
    std::vector<Start> starts;
};
// Keeps every erased position but only the size of the last call; lastSize stays 0 until the first
// erase.
struct SpyBlood : Blood {
    SpyBlood() : Blood(nullptr, nullptr, 70) {}
    void eraseBloodFromTile(float x, float y, int size) override {
        erased.push_back(eng::Vec2(x, y));
        lastSize = size;
    }
    std::vector<eng::Vec2> erased;
    int lastSize = 0;
};

// Gives the object a fixed size of 64 by 64. The coordinates are those of the map file; the offset
// test reads the parsed values back instead of reusing these numbers.
std::string object(int id, int x, int y) {
    return "  <object gid=\"" + std::to_string(id) + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
           "\" width=\"64\" height=\"64\"/>\n";
}
std::string group(const char* name, const std::string& objects) {
    return std::string(" <objectgroup name=\"") + name + "\">\n" + objects + " </objectgroup>\n";
}

class ScrollableLayerTest : public WorldTest {
protected:
    // The chunk files have to be written before the registry and its grids are set up from their
    // names, and the registry has to exist before a layer can take a grid from it.
    void SetUp() override {
        WorldTest::SetUp();
        // The three enemies cover the cases of maxRandSpawnCount: 901 with 3 spawns one to three
        // times, 902 with 0 spawns exactly once, and 903 with -1 spawns nothing.
        loadData(gamedataWith({{"ennemis",
                                R"({"901": {"type": 1, "maxRandSpawnCount": 3},
                                    "902": {"type": 1, "maxRandSpawnCount": 0},
                                    "903": {"type": 1, "maxRandSpawnCount": -1}})"}}));
        // Solid from row D + 12 down, with a background that starts two rows higher, so this chunk
        // offers air, a top edge and interior cells to test against.
        writeChunk("flat.tmx", chunkXml(flatGround(D + 12), flatGround(D + 10)));
        // A chunk of another shape: ground from row 8, a rock block at (3, 8), no ground in column 15.
        writeChunk("other.tmx",
                   chunkXml([](int c, int r) { return c == 15 ? 0 : (c == 3 && r == D + 8 ? 2 : (r >= D + 8 ? 1 : 0)); },
                            nothing()));
        // The objects share one spot, so a single layer position brings all of them into the spawn
        // strip together. Box 304 is the one replaced when it spawns, 301 is the control that
        // stays as it is.
        writeChunk("objects.tmx",
                   chunkXml(flatGround(D + 12), nothing(),
                            group("ennemis", object(901, 900, 300) + object(902, 900, 300) + object(903, 900, 300)) +
                                group("boxes", object(304, 900, 300) + object(301, 900, 300)) +
                                group("elements", object(201, 900, 300)) + group("decor", object(1, 900, 300))));
        // Ground starts six rows higher here than in flat.tmx, so a cell such as row D + 7 tells
        // which of the two chunks a column is showing.
        writeChunk("car.tmx", chunkXml(flatGround(D + 6), flatGround(D + 4), group("elements", object(202, 1000, 300))));
        std::vector<std::string> names = {"flat.tmx", "other.tmx", "objects.tmx", "car.tmx"};
        registry = new MapDatas(names);
        Scroller::warmGrids(*registry, names);
        pool = new TilesPool(layer, world);
        hero.node->setPosition(0.f, 0.f);
    }
    // Layers go first because they were given pointers to the pool and the registry. A test that
    // deletes a layer itself must also take it out of made, or it would be deleted twice here.
    void TearDown() override {
        for (ScrollableLayer* l : made) delete l;
        delete pool;
        delete registry;
        WorldTest::TearDown();
    }
    ScrollableLayer* make() {
        made.push_back(new ScrollableLayer(layer, world, &debris, &enemies, pool, &boxes, &elements, &coins, &hero,
                                           &blood, registry));
        return made.back();
    }
    /// Two chunks side by side, linked and re-tiled as the streamer does.
    void pair(ScrollableLayer*& a, ScrollableLayer*& b, const char* nameA = "flat.tmx",
              const char* nameB = "flat.tmx") {
        a = make();
        a->construct(nameA);
        a->setPosition(eng::Vec2(0.f, 0.f));
        b = make();
        b->construct(nameB);
        b->setPosition(eng::Vec2(a->getLayerWidth(), 0.f));
        // Both links are set before either init, since init chooses the border tiles by the cells
        // on the far side of the edge.
        a->setNext(b);
        b->setPrev(a);
        a->init(false);
        b->init(false);
    }

    MapDatas* registry = nullptr;
    TilesPool* pool = nullptr;
    SpyEnemies enemies;
    SpyBoxes boxes;
    SpyElements elements;
    SpyCoins coins;
    SpyDebris debris;
    SpyBlood blood;
    // Owns the layers handed out by make() until TearDown, so tests can use the plain pointers
    // without freeing them.
    std::vector<ScrollableLayer*> made;
};

TEST_F(ScrollableLayerTest, ConstructLaysOutOneBlockPerSolidCellAndPlacesThem) {
    ScrollableLayer* l = make();
    l->construct("flat.tmx");
    // W columns at a pitch of T - 1 make up the width, and the next chunk starts at exactly that
    // x.
    EXPECT_FLOAT_EQ(l->getLayerWidth(), (float)(W * (T - 1)));
    EXPECT_EQ(l->getMapType(), 0);
    // The list has one slot for each cell, solid or not. Air cells hold null, so a pointer has to
    // be checked before use.
    ASSERT_EQ(l->getBlocks().size(), (size_t)(W * H));
    int solid = 0;
    for (GroundTile* t : l->getBlocks()) solid += t != nullptr;
    // Rows D + 12 to H - 1 are solid, which makes H - 12 - D rows of W blocks. The background
    // starts at D + 10 and so has two rows more.
    EXPECT_EQ(solid, W * (H - 12 - D));
    EXPECT_EQ(l->getBlock(0, D + 11), nullptr);
    ASSERT_NE(l->getBlock(0, D + 12), nullptr);
    // Parked until placed.
    EXPECT_EQ(l->getBlock(0, D + 12)->getBlockPosition(), eng::Vec2(-10000.f, -10000.f));
    int back = 0;
    for (GroundTile* t : l->getBackgroundBlocks()) back += t != nullptr;
    EXPECT_EQ(back, W * (H - 10 - D));

    l->setPosition(eng::Vec2(1260.f, 0.f));
    EXPECT_EQ(l->getBlock(4, D + 12)->getBlockPosition(), cellWorld(4, D + 12, eng::Vec2(1260.f, 0.f)));
    EXPECT_EQ(l->getBlock(4, D + 12)->getCurrentTileName(), "_02");  // top edge: air above
    EXPECT_EQ(l->getBlock(4, D + 13)->getCurrentTileName(), "_42");  // interior
    // The registry holds three grids for a chunk and three more for its background under the _bg
    // name. The layer has taken one of each, which leaves 2 until reset(true) hands them back.
    EXPECT_EQ(registry->getAvailableCount("flat.tmx"), 2u);
    EXPECT_EQ(registry->getAvailableCount("flat.tmx_bg"), 2u);
    l->reset(true);
    EXPECT_EQ(registry->getAvailableCount("flat.tmx"), 3u);
    EXPECT_EQ(registry->getAvailableCount("flat.tmx_bg"), 3u);
    EXPECT_EQ(l->getMapData(), nullptr);
}

// A block made for a slot survives reset and is used again when a later chunk is solid there.
// Laying out both shapes first fills the slots they need, which is why the measured construct can
// run without allocating.
TEST_F(ScrollableLayerTest, LaterChunksReuseBlocksSlotBySlotWithoutAllocating) {
    ScrollableLayer* l = make();
    l->construct("flat.tmx");
    GroundTile* kept = l->getBlock(5, D + 13);
    l->reset(true);
    l->construct("other.tmx");
    l->reset(true);
    l->construct("flat.tmx");
    EXPECT_EQ(l->getBlock(5, D + 13), kept);
    l->reset(true);

    uint64_t allocations = 0;
    {
        AllocGate gate;
        l->construct("other.tmx");
        l->setPosition(eng::Vec2(2520.f, 0.f));
        // Read while the gate is open and before any check runs, so the checks' own allocations
        // cannot add to it.
        allocations = gate.count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(l->getBlock(5, D + 13), kept);
    // The flat chunk had a block in this slot. It reads as null now, so blocks kept for reuse do
    // not show up in a chunk that has air there.
    EXPECT_EQ(l->getBlock(15, D + 12), nullptr);  // a hole in this chunk
    ASSERT_NE(l->getBlock(3, D + 8), nullptr);
    EXPECT_EQ(l->getBlock(3, D + 8)->getType(), 2);
    EXPECT_EQ(l->getBlock(3, D + 8)->getCurrentTileName(), "");
    EXPECT_EQ(l->getBackgroundBlocks()[0], nullptr);
    for (GroundTile* t : l->getBackgroundBlocks()) EXPECT_EQ(t, nullptr);
}

TEST_F(ScrollableLayerTest, ObjectsAreOffsetAndPlacedWithTheChunk) {
    ScrollableLayer* l = make();
    l->construct("objects.tmx");
    const eng::TMXObjectGroup* g = l->getMapData()->getMap()->getObjectGroup("ennemis");
    ASSERT_NE(g, nullptr);
    const eng::ValueMap& first = g->objects[0].asValueMap();
    // The layer shifts an object by -70 in x and +45 in y from its parsed position. A parsed x of
    // 900, for instance, becomes 830, and then 930 once the chunk is placed at x = 100.
    eng::Vec2 expected((float)eng::valueAt(first, "x").asInt() - 70.f, (float)eng::valueAt(first, "y").asInt() + 45.f);
    ASSERT_EQ(l->getEnnemis().size(), 3u);
    EXPECT_EQ(l->getBoxes().size(), 2u);
    EXPECT_EQ(l->getElements().size(), 1u);  // the "decor" group is skipped
    EXPECT_EQ(l->getEnnemis()[0].id, 901);
    EXPECT_EQ(l->getEnnemis()[0].initialPosition, expected);
    // The current position is the initial one plus the chunk's position. Placing alone spawns
    // nothing; that is left to update().
    l->setPosition(eng::Vec2(100.f, 20.f));
    EXPECT_EQ(l->getEnnemis()[0].position, expected + eng::Vec2(100.f, 20.f));
    EXPECT_FALSE(l->getEnnemis()[0].spawned);
}

TEST_F(ScrollableLayerTest, EnemiesSpawnByMaxRandSpawnCountInTheStripRightOfTheScreen) {
    std::map<int, std::set<int>> countsSeen;
    // A fixed seed in each round makes the random spawn counts repeatable. Over the forty rounds
    // 901 has to show each of 1, 2 and 3 at least once.
    for (long seed = 1; seed <= 40; ++seed) {
        srand48(seed);
        ScrollableLayer* l = make();
        l->construct("objects.tmx");
        l->setPosition(eng::Vec2(0.f, 0.f));
        const float x = l->getEnnemis()[0].position.x;
        // getRight(v) = C - layer x + v; the strip is (getRight(0), getRight(100)).
        layer->setPosition(eng::Vec2());
        const float C = camera->getRight(0.f);
        // Put into the formula above, this gives x - 150 for the right edge. The strip then runs
        // from x - 150 to x - 50, and the object lies 50 past its end.
        layer->setPosition(eng::Vec2(C + 150.f - x, 0.f));  // the object is beyond the strip
        ASSERT_TRUE(camera->isOnRight(l->getEnnemis()[0].position, eng::Vec2(100.f, 0.f)));
        enemies.calls.clear();
        l->update(0.f);
        ASSERT_TRUE(enemies.calls.empty());
        // The right edge is now at x - 50 and the strip ends at x + 50, with the object in its
        // middle, so the next update has to spawn it.
        layer->setPosition(eng::Vec2(C + 50.f - x, 0.f));
        ASSERT_TRUE(camera->isOnRightWithInterval(l->getEnnemis()[0].position, 100.f));
        l->update(0.f);
        std::map<int, int> per;
        for (const auto& c : enemies.calls) {
            ++per[c.id];
            // The copies of an enemy are spread along x by an offset between -60 and 59, while y
            // stays that of the object.
            EXPECT_GE(c.p.x, x - 60.f);
            EXPECT_LE(c.p.x, x + 59.f);
            EXPECT_EQ(c.p.y, l->getEnnemis()[0].position.y);
        }
        EXPECT_GE(per[901], 1);
        EXPECT_LE(per[901], 3);
        countsSeen[901].insert(per[901]);
        EXPECT_EQ(per[902], 1);
        // Looking up a missing key yields 0, so this holds when 903 was not asked for at all. Its
        // entry is still marked as spawned, as the next loop shows, so it is not considered again.
        EXPECT_EQ(per[903], 0);
        for (const auto& d : l->getEnnemis()) EXPECT_TRUE(d.spawned);
        // Once spawned, never again.
        enemies.calls.clear();
        l->update(0.f);
        EXPECT_TRUE(enemies.calls.empty());
        delete l;
        made.pop_back();
    }
    EXPECT_EQ(countsSeen[901], (std::set<int>{1, 2, 3}));
}

TEST_F(ScrollableLayerTest, RandomWeaponBoxBecomesOneOfTheSixWeaponBoxes) {
    std::set<int> weapons;
    for (int i = 0; i < 60; ++i) {
        ScrollableLayer* l = make();
        l->construct("objects.tmx");
        l->setPosition(eng::Vec2(0.f, 0.f));
        // The layer is at the origin when this is worked out, so the right edge ends up 50 short
        // of the first box and the objects at that spot fall into the spawn strip.
        layer->setPosition(eng::Vec2(camera->getRight(0.f) - l->getBoxes()[0].position.x + 50.f, 0.f));
        boxes.ids.clear();
        elements.ids.clear();
        l->update(0.f);
        ASSERT_EQ(boxes.ids.size(), 2u);
        EXPECT_GE(boxes.ids[0], 305);
        EXPECT_LE(boxes.ids[0], 310);
        weapons.insert(boxes.ids[0]);
        // Only the 304 object is replaced. The 301 box keeps its own id, and the spawns follow the
        // order of the objects in the file.
        EXPECT_EQ(boxes.ids[1], 301);
        ASSERT_EQ(elements.ids.size(), 1u);
        EXPECT_EQ(elements.ids[0], 201);
        delete l;
        made.pop_back();
        // getRight() depends on the layer's x, so the sum in the next round only works out when it
        // starts from the origin again.
        layer->setPosition(eng::Vec2());
    }
    EXPECT_EQ(weapons.size(), 6u);
}

TEST_F(ScrollableLayerTest, ObjectsAlreadyOnScreenWhenPlacedNeverSpawn) {
    ScrollableLayer* l = make();
    l->construct("objects.tmx");
    l->setPosition(eng::Vec2(0.f, 0.f));
    // The screen's right edge is already past the objects.
    layer->setPosition(eng::Vec2(camera->getRight(0.f) - l->getBoxes()[0].position.x + 500.f, 0.f));
    for (int i = 0; i < 3; ++i) l->update(0.f);
    EXPECT_TRUE(enemies.calls.empty());
    EXPECT_TRUE(boxes.ids.empty());
    EXPECT_TRUE(elements.ids.empty());
}

TEST_F(ScrollableLayerTest, DestroyingAFirstColumnBlockRetilesThePreviousChunksLastColumn) {
    ScrollableLayer *a, *b;
    pair(a, b);
    lookAt(1000.f);  // the border between the chunks on screen
    for (ScrollableLayer* l : {a, b}) l->update(0.f);
    GroundTile* left = a->getBlock(W - 1, D + 13);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->getCurrentTileName(), "_42");
    // These are copies, because re-tiling changes at least one of the two names and the old ones
    // are needed for comparison.
    std::string above = a->getBlock(W - 1, D + 12)->getCurrentTileName();
    std::string below = a->getBlock(W - 1, D + 14)->getCurrentTileName();

    GroundTile* target = b->getBlock(0, D + 13);
    target->destroyTile();
    EXPECT_TRUE(target->isDestroyed());
    EXPECT_EQ(b->getMapData()->getBlocState(0, D + 13), MapData::BLOC_EMPTY);
    // One cell has two addresses: column 0 of b is column W as seen from a, which looks past its
    // own edge through the link. That is how a's border can react to a hole in b.
    EXPECT_EQ(a->getMapData()->getBlocState(W, D + 13), MapData::BLOC_EMPTY);

    TileData* td = Gamedata::getInstance()->getTileData();
    // The hole touches three blocks of a's last column: the one beside it and the two diagonally
    // above and below. Each has to match the name worked out afresh from the changed grid, and has
    // to stay enabled.
    for (int row : {D + 12, D + 13, D + 14}) {
        GroundTile* t = a->getBlock(W - 1, row);
        EXPECT_EQ(t->getCurrentTileName(), td->resolveSuffix(*a->getMapData(), W - 1, row, 1)) << row;
        EXPECT_TRUE(t->isEnabled()) << row;
    }
    EXPECT_NE(left->getCurrentTileName(), "_42");
    // Comparing the joined names shows that at least one of the two diagonal blocks changed,
    // without fixing which one.
    EXPECT_NE(a->getBlock(W - 1, D + 12)->getCurrentTileName() + a->getBlock(W - 1, D + 14)->getCurrentTileName(), above + below);
    // Debris of the block's own frame, blood wiped on it.
    ASSERT_EQ(debris.starts.size(), 1u);
    EXPECT_EQ(debris.starts[0].texture, "tiles/ground_42.png");
    // The number of pieces may differ from one destruction to the next, so only its range of 5 to
    // 9 is checked.
    EXPECT_GE(debris.starts[0].n, 5);
    EXPECT_LE(debris.starts[0].n, 9);
    EXPECT_EQ(debris.starts[0].p, cellWorld(0, D + 13, eng::Vec2(a->getLayerWidth(), 0.f)));
    ASSERT_EQ(blood.erased.size(), 1u);
    EXPECT_EQ(blood.lastSize, 64);
}

// The mirror case goes through the next link: a loses a block in column W - 1 and column 0 of b is
// re-tiled. The block beside the hole now has air on its left, so it cannot keep the interior name
// _42.
TEST_F(ScrollableLayerTest, DestroyingALastColumnBlockRetilesTheNextChunksFirstColumn) {
    ScrollableLayer *a, *b;
    pair(a, b);
    a->update(0.f);
    b->update(0.f);
    a->getBlock(W - 1, D + 13)->destroyTile();
    TileData* td = Gamedata::getInstance()->getTileData();
    for (int row : {D + 12, D + 13, D + 14})
        EXPECT_EQ(b->getBlock(0, row)->getCurrentTileName(), td->resolveSuffix(*b->getMapData(), 0, row, 1));
    EXPECT_NE(b->getBlock(0, D + 13)->getCurrentTileName(), "_42");
}

TEST_F(ScrollableLayerTest, DestroyedBorderBlocksStayDestroyedWhenTheStreamerLinksANewChunk) {
    ScrollableLayer *a, *b;
    pair(a, b);
    lookAt(a->getLayerWidth() + 600.f);  // both border columns of the last chunk on screen
    for (ScrollableLayer* l : {a, b}) l->update(0.f);
    std::vector<GroundTile*> gone;
    // Both border columns lose the blocks above and below row D + 13, which stays standing. The
    // survivors show later that the columns were re-tiled, while the four holes were left alone.
    for (int col : {0, W - 1})
        for (int row : {D + 12, D + 14}) {
            GroundTile* t = b->getBlock(col, row);
            ASSERT_NE(t, nullptr);
            ASSERT_TRUE(t->isEnabled()) << col << "," << row;
            t->destroyTile();
            gone.push_back(t);
        }
    // The free count after the four destructions is the upper limit for the last check: linking
    // and updating must not leave more free tiles than this.
    const size_t free = pool->getFreeCount(1);

    // What the streamer does with a new chunk: lay it out after the last one, link, re-tile both borders.
    ScrollableLayer* c = make();
    c->construct("flat.tmx");
    c->setPosition(eng::Vec2(2.f * a->getLayerWidth(), 0.f));
    b->setNext(c);
    c->setPrev(b);
    // The last column of b now has a neighbour where there was none, so it is re-tiled after the
    // link is set. This pass must skip destroyed blocks, or the holes would fill up again.
    b->init(false);
    c->init(true);
    for (GroundTile* t : gone) {
        EXPECT_TRUE(t->isDestroyed());
        EXPECT_FALSE(t->isEnabled());
        EXPECT_EQ(t->getCurrentTile(), nullptr);
    }
    EXPECT_EQ(b->getMapData()->getBlocState(W - 1, D + 12), MapData::BLOC_EMPTY);
    // The blocks left standing in the border columns still show (re-tiled against the new neighbour).
    EXPECT_TRUE(b->getBlock(W - 1, D + 13)->isEnabled());
    EXPECT_TRUE(b->getBlock(0, D + 13)->isEnabled());
    for (ScrollableLayer* l : {a, b, c}) l->update(0.f);
    for (GroundTile* t : gone) EXPECT_FALSE(t->isEnabled());
    EXPECT_LE(pool->getFreeCount(1), free);
}

TEST_F(ScrollableLayerTest, OnlyTheLowerNeighbourIsRetiledFromDestroy) {
    ScrollableLayer* l = make();
    l->construct("flat.tmx");
    l->setPosition(eng::Vec2(0.f, 0.f));
    l->update(0.f);
    l->getBlock(10, D + 12)->destroyTile();
    EXPECT_TRUE(l->getBlock(10, D + 13)->isFromDestroy());
    // The flag goes only to the block straight below the hole. The two beside it and the two
    // diagonally below do not get it.
    for (auto cell : {std::pair<int, int>{9, D + 13}, {11, D + 13}, {9, D + 12}, {11, D + 12}})
        EXPECT_FALSE(l->getBlock(cell.first, cell.second)->isFromDestroy()) << cell.first << "," << cell.second;
    // The lower neighbour is now a top edge without its grass.
    EXPECT_EQ(l->getBlock(10, D + 13)->getCurrentTileName(), "_02");
}

TEST_F(ScrollableLayerTest, CoinsOnlyFromBlocksMoreThanAHundredAheadOfTheHero) {
    ScrollableLayer* l = make();
    l->construct("flat.tmx");
    l->setPosition(eng::Vec2(0.f, 0.f));
    l->update(0.f);
    GroundTile* near = l->getBlock(10, D + 13);
    hero.node->setPositionX(near->getPosition().x - 100.f);  // exactly 100 ahead: no coin
    near->destroyTile();
    EXPECT_TRUE(coins.at.empty());
    // Column 12 leaves one block standing between the two holes, so the first destruction does not
    // touch this one. The limit is strict: 100 ahead gives nothing, 101 gives a coin at the
    // block's position.
    GroundTile* far = l->getBlock(12, D + 13);
    hero.node->setPositionX(far->getPosition().x - 101.f);
    far->destroyTile();
    ASSERT_EQ(coins.at.size(), 1u);
    EXPECT_EQ(coins.at[0], cellWorld(12, D + 13));
}

TEST_F(ScrollableLayerTest, AboutOneDestructionInTwoShakesTheScreen) {
    ScrollableLayer* l = make();
    l->construct("flat.tmx");
    l->setPosition(eng::Vec2(0.f, 0.f));
    l->update(0.f);
    int shakes = 0;
    for (int c = 0; c < W; ++c) {
        for (int r = D + 12; r < D + 15; ++r) {
            int before = camera->getPendingShakes();
            l->getBlock(c, r)->destroyTile();
            // A destruction counts as shaking when more shakes are waiting on the camera than just
            // before it.
            shakes += camera->getPendingShakes() > before;
            camera->step(0.2f);  // lets the second kicks go
        }
    }
    // The limits are a fifth and four fifths of all destructions. With a W of 20 that means more
    // than 12 and fewer than 48 out of 60, which leaves wide room for the random draw.
    EXPECT_GT(shakes, W * 3 / 5);  // W × 3 destructions
    EXPECT_LT(shakes, W * 3 * 4 / 5);
}

TEST_F(ScrollableLayerTest, VehicleOverlayChangesOnlyOffScreenCellsAndLeavingRestoresThem) {
    ScrollableLayer* l = make();
    l->construct("flat.tmx");
    l->setPosition(eng::Vec2(0.f, 0.f));
    lookAt(-400.f);  // the screen's right edge inside the chunk
    l->update(0.f);
    l->getBlock(2, D + 12)->destroyTile();  // a hole on screen
    const float right = camera->getRight(0.f);
    // The first column whose x lies past the screen's right edge. The overlay may change cells
    // from here on and must leave the columns before it as they are.
    int firstOff = 0;
    while (cellWorld(firstOff, D + 0).x <= right) ++firstOff;
    // The lower bound keeps column firstOff - 1 apart from the hole in column 2: at the smallest
    // value, 4, the column checked is 3. The upper bound leaves several columns off screen to
    // overlay.
    ASSERT_GT(firstOff, 3);
    ASSERT_LT(firstOff, W - 3);

    l->dynamicMapDataUpdate("car.tmx", 3);
    EXPECT_EQ(l->getMapType(), 3);
    EXPECT_EQ(l->getVehicleChunkName(), "car.tmx");
    EXPECT_EQ(registry->getAvailableCount("car.tmx"), 2u);
    // The vehicle's cells are written into this grid and taken out again in place, so the same
    // pointer serves for the checks during the ride and after it.
    MapData* own = l->getMapData();
    // On screen: the own chunk (air at row 7, the hole kept). Off screen: the car chunk's ground from row 6.
    EXPECT_EQ(own->getBlocState(firstOff - 1, D + 7), MapData::BLOC_EMPTY);
    EXPECT_EQ(l->getBlock(firstOff - 1, D + 7), nullptr);
    EXPECT_EQ(own->getBlocState(2, D + 12), MapData::BLOC_EMPTY);
    EXPECT_EQ(own->getBlocState(firstOff, D + 7), MapData::BLOC_SOLID);
    ASSERT_NE(l->getBlock(firstOff, D + 7), nullptr);
    EXPECT_EQ(l->getBlock(firstOff, D + 7)->getBlockPosition(), cellWorld(firstOff, D + 7));
    // The background list is flat, indexed by column + row * W. Row D + 4 is background in the car
    // chunk only; in flat.tmx it starts at D + 10.
    EXPECT_NE(l->getBackgroundBlocks()[(size_t)(firstOff + (D + 4) * W)], nullptr);
    ASSERT_EQ(l->getElements().size(), 1u);
    EXPECT_EQ(l->getElements()[0].id, 202);

    // Same kind again: the streamer does not call; leaving the vehicle restores.
    l->resetMapDataUpdate();
    EXPECT_EQ(l->getMapType(), 0);
    EXPECT_EQ(registry->getAvailableCount("car.tmx"), 3u);
    EXPECT_EQ(registry->getAvailableCount("car.tmx_bg"), 3u);
    // Row D + 7 is air in flat.tmx, so the cell and its block both have to go, and the car chunk's
    // element leaves with them.
    EXPECT_EQ(own->getBlocState(firstOff, D + 7), MapData::BLOC_EMPTY);
    EXPECT_EQ(l->getBlock(firstOff, D + 7), nullptr);
    EXPECT_NE(l->getBlock(firstOff, D + 12), nullptr);
    EXPECT_EQ(own->getBlocState(2, D + 12), MapData::BLOC_EMPTY);  // the hole on screen stays a hole
    EXPECT_TRUE(l->getElements().empty());
}

TEST_F(ScrollableLayerTest, UnknownChunkLaysOutNothingAndLogs) {
    captureLog();
    ScrollableLayer* l = make();
    l->construct("flat.tmx");
    l->reset(true);
    // The flat chunk was laid out first, so the layer has blocks kept for reuse and once had a
    // width. The failed construct must show neither, and placing or updating the empty layer has
    // to pass quietly.
    l->construct("missing.tmx");
    EXPECT_TRUE(logged("chunk missing.tmx has no free grid"));
    l->setPosition(eng::Vec2());
    for (GroundTile* t : l->getBlocks()) EXPECT_EQ(t, nullptr);
    l->update(0.f);
    EXPECT_FLOAT_EQ(l->getLayerWidth(), 0.f);
}

}  // namespace
