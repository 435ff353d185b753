/*
 * Tests the grid of cell states behind a level chunk, then the registry that loads chunk files and
 * lends such grids by name. The grid tests fill MapData by hand with row-major states, link
 * neighbours with setPrev() and setNext(), and read cells by column and row, including positions
 * outside the grid. The registry tests write small map files into a temporary directory, make it
 * the sole search path and capture the log before building a MapDatas, because loading and
 * refusing happen in its constructor. What a registry accepts then depends on the order of the
 * names: the first chunk that loads fixes the size for the rest.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/Log.h"
#include "io/FileUtils.h"
#include "world/MapData.h"
#include "world/MapDatas.h"

namespace {

// Cells are stored row by row, so cell (col, row) sits at index col + row * w.
std::vector<int> grid(int w, int h, int state) { return std::vector<int>(static_cast<size_t>(w * h), state); }

// The previous chunk is 20 columns wide and the others 32, so an index worked out with the wrong
// grid's width would miss the single empty cell placed in each neighbour.
TEST(MapDataGrid, CellsAcrossBordersComeFromTheNeighbours) {
    MapData prev(20, 16, 64, nullptr), self(32, 16, 64, nullptr), next(32, 16, 64, nullptr);
    std::vector<int> p = grid(20, 16, MapData::BLOC_SOLID);
    p[19 + 5 * 20] = MapData::BLOC_EMPTY;  // (19, 5)
    prev.init(p);
    self.init(grid(32, 16, MapData::BLOC_SOLID));
    std::vector<int> n = grid(32, 16, MapData::BLOC_SOLID);
    n[0 + 7 * 32] = MapData::BLOC_EMPTY;  // (0, 7)
    next.init(n);

    // No neighbours: outside is ground.
    EXPECT_EQ(self.getBlocState(-1, 5), MapData::BLOC_SOLID);
    EXPECT_EQ(self.getBlocState(32, 7), MapData::BLOC_SOLID);

    self.setPrev(&prev);
    self.setNext(&next);
    // Column -1 becomes 20 - 1 = 19 in the previous chunk, and the row is multiplied by that
    // chunk's width: 19 + 5 * 20 = 119. On the right, 32 - 32 = 0 gives 0 + 7 * 32 = 224.
    EXPECT_EQ(self.getLeftIndex(-1, 5), 19 + 5 * 20);
    EXPECT_EQ(self.getRightIndex(32, 7), 0 + 7 * 32);
    EXPECT_EQ(self.getBlocState(-1, 5), MapData::BLOC_EMPTY);
    // The cell one row up is solid, which shows that the empty answer above came from exactly (19,
    // 5).
    EXPECT_EQ(self.getBlocState(-1, 4), MapData::BLOC_SOLID);
    EXPECT_EQ(self.getBlocState(32, 7), MapData::BLOC_EMPTY);
    // Above and below every chunk: ground.
    EXPECT_EQ(self.getBlocState(3, -1), MapData::BLOC_SOLID);
    EXPECT_EQ(self.getBlocState(3, 16), MapData::BLOC_SOLID);
    EXPECT_EQ(self.getBlocState(-1, 16), MapData::BLOC_SOLID);
    // Columns farther than the neighbour's width never read outside it.
    EXPECT_EQ(self.getBlocState(-21, 5), MapData::BLOC_SOLID);
    // Column 64 is 64 - 32 = 32 in the next chunk, one past its last. Likewise -21 + 20 = -1 falls
    // just before the previous chunk's first column.
    EXPECT_EQ(self.getBlocState(64, 7), MapData::BLOC_SOLID);
}

TEST(MapDataGrid, ShorterPreviousChunkReadsSolidBelowItsRows) {
    // Both grids are entirely empty, so a solid answer can come only from the row check. Without
    // it, (-1, 8) would read index 19 + 8 * 20 = 179 in a vector of 160 cells.
    MapData prev(20, 8, 64, nullptr), self(32, 16, 64, nullptr);
    prev.init(grid(20, 8, MapData::BLOC_EMPTY));
    self.init(grid(32, 16, MapData::BLOC_EMPTY));
    self.setPrev(&prev);
    EXPECT_EQ(self.getBlocState(-1, 7), MapData::BLOC_EMPTY);
    EXPECT_EQ(self.getBlocState(-1, 8), MapData::BLOC_SOLID);
    EXPECT_EQ(self.getBlocState(-1, 12), MapData::BLOC_SOLID);
}

TEST(MapDataGrid, ResetRestoresDestroyedCellsAndClearsLinks) {
    MapData self(4, 2, 64, nullptr), other(4, 2, 64, nullptr);
    self.init({2, 2, 1, 2, 2, 2, 2, 1});
    // setBlocState() takes a flat index, not a column and row: in this grid of 4 columns, 5 is
    // cell (1, 1).
    self.setBlocState(0, MapData::BLOC_EMPTY);
    self.setBlocState(5, MapData::BLOC_EMPTY);
    self.setBlocState(99, MapData::BLOC_EMPTY);  // ignored
    self.setPrev(&other);
    self.setNext(&other);
    EXPECT_EQ(self.getBlocState(0, 0), MapData::BLOC_EMPTY);
    // reset() brings back the states given to init(), so the grid has to keep them apart from the
    // ones that change during play.
    self.reset();
    EXPECT_EQ(self.getStates(), (std::vector<int>{2, 2, 1, 2, 2, 2, 2, 1}));
    EXPECT_EQ(self.getPrev(), nullptr);
    EXPECT_EQ(self.getNext(), nullptr);
}

TEST(MapDataGrid, PredicatesAndUnfilledGrids) {
    MapData self(32, 16, 64, nullptr);
    EXPECT_TRUE(self.isInGrid(0, 0));
    EXPECT_TRUE(self.isInGrid(31, 15));
    EXPECT_FALSE(self.isInGrid(32, 0));
    EXPECT_FALSE(self.isInGrid(0, -1));
    // The limit here is the 16 rows, not the 32 columns: 15 passes and 16 fails.
    EXPECT_TRUE(self.isColInGrid(15));
    EXPECT_FALSE(self.isColInGrid(16));
    EXPECT_TRUE(self.isLeft(-1));
    EXPECT_FALSE(self.isLeft(0));
    EXPECT_TRUE(self.isRight(32));
    EXPECT_FALSE(self.isRight(31));
    // Not filled yet: reads as ground instead of outside the states.
    EXPECT_EQ(self.getBlocState(3, 3), MapData::BLOC_SOLID);
    // A grid built with a null map has no objects or layers, and asking for them gives empty
    // lists.
    EXPECT_TRUE(self.getObjects().empty());
    EXPECT_TRUE(self.getLayers().empty());
}

// With s = T - 1, x is col * s - s / 2 and y is (rows - row) * s - T / 2, using integer halves.
// Rows count downwards while y grows upwards, so row 0 has the highest centre.
TEST(MapDataGrid, CellCentresOverlapByOnePixel) {
    // s = 63 for 64-pixel tiles.
    EXPECT_EQ(MapData::cellCentre(0, 0, 16, 64), eng::Vec2(-31.f, 63.f * 16 - 32.f));
    // Column 1 gives 63 - 31 = 32, and row 15, the last of 16, gives 1 * 63 - 32 = 31.
    EXPECT_EQ(MapData::cellCentre(1, 15, 16, 64), eng::Vec2(63.f - 31.f, 63.f - 32.f));
    EXPECT_EQ(MapData::cellCentre(31, 15, 16, 64).x - MapData::cellCentre(30, 15, 16, 64).x, 63.f);
    // Odd sizes truncate: s = 32, s / 2 = 16, T / 2 = 16.
    EXPECT_EQ(MapData::cellCentre(2, 3, 4, 33), eng::Vec2(48.f, 16.f));
}

// --- the registry -------------------------------------------------------------

std::string chunkXml(int w, int h, int tile, bool withPlain = true) {
    // Builds a chunk file with one object and both tile layers, or without "plain" when withPlain
    // is false, which makes a well-formed file that the registry still has to refuse.
    std::ostringstream s;
    s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<map version=\"1.10\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" << w
      << "\" height=\"" << h << "\" tilewidth=\"" << tile << "\" tileheight=\"" << tile << "\">\n";
    for (const char* name : {"plain", "plain_back"}) {
        if (!withPlain && std::string(name) == "plain") continue;
        s << " <layer name=\"" << name << "\" width=\"" << w << "\" height=\"" << h << "\"><data encoding=\"csv\">";
        // The last two rows are ground (id 1) and the rest is air: for 32 x 16 cells, ids turn to
        // 1 at index 448. The comma goes before each value but the first.
        for (int i = 0; i < w * h; ++i) s << (i ? "," : "") << (i >= w * (h - 2) ? 1 : 0);
        s << "</data></layer>\n";
    }
    s << " <objectgroup name=\"ennemis\"><object id=\"1\" gid=\"101\" x=\"64\" y=\"64\" width=\"64\" height=\"64\"/>"
      << "</objectgroup>\n</map>\n";
    return s.str();
}

// Gives each test a directory of chunk files, good and bad, and a log to search. Tests add files
// of their own with write() before they build a registry.
class Registry : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes running at the same time out of each
        // other's files.
        dir = std::filesystem::temp_directory_path() / ("rr_chunks_" + std::to_string(::getpid()));
        // The "levels" directory must exist before the first write(), since an output stream does
        // not create directories.
        std::filesystem::create_directories(dir / "levels");
        write("levels/good.tmx", chunkXml(MapData::CHUNK_COLUMNS, MapData::CHUNK_ROWS, MapData::CHUNK_TILE_SIZE));
        // Narrower than the game's chunks, otherwise complete.
        write("levels/small.tmx", chunkXml(MapData::CHUNK_COLUMNS - 4, MapData::CHUNK_ROWS, MapData::CHUNK_TILE_SIZE));
        write("levels/coarse.tmx", chunkXml(32, 16, 32));
        write("levels/noplain.tmx", chunkXml(32, 16, 64, false));
        // Cut off inside a tag, so the XML cannot be parsed.
        write("levels/broken.tmx", "<map><layer");
        saved = eng::FileUtils::getInstance().getSearchPaths();
        eng::FileUtils::getInstance().setSearchPaths({dir.string()});
        eng::setLogSink([this](const std::string& line) { log.push_back(line); }, true);
    }
    void TearDown() override {
        // The sink's lambda holds this fixture's address, so it is removed before the fixture is
        // destroyed.
        eng::clearLogSink();
        eng::FileUtils::getInstance().setSearchPaths(saved);
        std::filesystem::remove_all(dir);
    }
    // The temporary stream closes at the end of the statement, so the file is complete when a
    // registry reads it.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    bool logged(const std::string& text) const {
        for (const auto& l : log)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path dir;
    std::vector<std::string> saved;
    std::vector<std::string> log;
};

TEST_F(Registry, ThreeInstancesOfEachChunkAndItsBackground) {
    MapDatas registry({"levels/good.tmx"});
    MapData* taken[3];
    // Looping by reference stores each grid in taken, which uses up all three instances.
    for (MapData*& d : taken) {
        d = registry.getMapData("levels/good.tmx");
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->getWidth(), MapData::CHUNK_COLUMNS);
        EXPECT_EQ(d->getHeight(), MapData::CHUNK_ROWS);
        EXPECT_EQ(d->getTileSize(), MapData::CHUNK_TILE_SIZE);
        ASSERT_EQ(d->getLayers().size(), 2u);
        ASSERT_EQ(d->getObjects().size(), 1u);
    }
    EXPECT_NE(taken[0], taken[1]);
    EXPECT_EQ(taken[0]->getMap(), taken[1]->getMap());  // one parse, shared by the three grids
    EXPECT_EQ(registry.getMapData("levels/good.tmx"), nullptr);  // a fourth: none free
    // The background has its own name, ending in "_bg", and its own instances, so it is still free
    // when the chunk itself is used up.
    MapData* bg = registry.getMapData("levels/good.tmx_bg");
    ASSERT_NE(bg, nullptr);
    EXPECT_NE(bg, taken[0]);

    registry.setMapDataAvailable("levels/good.tmx", taken[1]);
    // If the second return counted, the list would hold the same grid twice and two callers could
    // be lent it at once.
    registry.setMapDataAvailable("levels/good.tmx", taken[1]);  // twice: ignored
    // Returning under an unknown name does not register that name: the last check still gets null
    // for it.
    registry.setMapDataAvailable("levels/unknown.tmx", taken[2]);
    EXPECT_EQ(registry.getAvailableCount("levels/good.tmx"), 1u);
    EXPECT_EQ(registry.getMapData("levels/good.tmx"), taken[1]);
    EXPECT_EQ(registry.getMapData("levels/unknown.tmx"), nullptr);
}

TEST_F(Registry, UnusableChunksAreLeftOutWithALogLine) {
    // The missing and broken files come first but set no size, so "good" becomes the reference
    // that "small" and "coarse" are measured against, and it stays usable among the refused ones.
    MapDatas registry({"levels/missing.tmx", "levels/broken.tmx", "levels/good.tmx", "levels/small.tmx",
                       "levels/coarse.tmx", "levels/noplain.tmx", "/etc/passwd"});
    for (const char* name : {"levels/missing.tmx", "levels/broken.tmx", "levels/small.tmx", "levels/coarse.tmx",
                             "levels/noplain.tmx", "/etc/passwd"}) {
        EXPECT_FALSE(registry.hasMapData(name)) << name;
        EXPECT_EQ(registry.getMapData(name), nullptr) << name;
        EXPECT_TRUE(logged(name)) << name;
    }
    // The full message is compared, as it has to name both sizes and the chunk that set the
    // reference.
    EXPECT_TRUE(logged("\"levels/small.tmx\" refused: size " + std::to_string(MapData::CHUNK_COLUMNS - 4) + " x " +
                       std::to_string(MapData::CHUNK_ROWS) + " tiles of 64 pixels differs from the first chunk's, " +
                       std::to_string(MapData::CHUNK_COLUMNS) + " x " + std::to_string(MapData::CHUNK_ROWS) +
                       " tiles of 64 pixels (\"levels/good.tmx\")"));
    EXPECT_TRUE(registry.hasMapData("levels/good.tmx"));
    EXPECT_TRUE(registry.hasMapData("levels/good.tmx_bg"));
}

// The size comes from the files: whatever the first chunk that loads has, every
// other chunk must have too.
TEST_F(Registry, ChunksTakeTheSizeOfTheFirstThatLoads) {
    // Written before the registry is built, since files added later would not be loaded.
    write("levels/coarse2.tmx", chunkXml(32, 16, 32));
    // "coarse" is the first to load, so its 32-pixel tiles become the rule. "good" is now refused
    // although nothing in it changed, and "coarse2" is accepted.
    MapDatas registry({"levels/broken.tmx", "levels/coarse.tmx", "levels/good.tmx", "levels/coarse2.tmx",
                       "levels/small.tmx"});
    const ChunkSize expected{32, 16, 32};
    EXPECT_EQ(registry.getChunkSize(), expected);
    EXPECT_EQ(registry.getSizeSource(), "levels/coarse.tmx");
    for (const char* name : {"levels/coarse.tmx", "levels/coarse2.tmx"}) {
        ASSERT_TRUE(registry.hasMapData(name)) << name;
        MapData* d = registry.getMapData(name);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->getWidth(), 32);
        EXPECT_EQ(d->getHeight(), 16);
        EXPECT_EQ(d->getTileSize(), 32);
    }
    for (const char* name : {"levels/good.tmx", "levels/small.tmx"}) {
        EXPECT_FALSE(registry.hasMapData(name)) << name;
        EXPECT_TRUE(logged(std::string("\"") + name + "\" refused: size")) << name;
    }
    EXPECT_TRUE(logged("differs from the first chunk's, 32 x 16 tiles of 32 pixels (\"levels/coarse.tmx\")"));

    // With nothing loaded, the size stays unset, which callers can tell through isSet().
    MapDatas none({"levels/missing.tmx"});
    EXPECT_FALSE(none.getChunkSize().isSet());
    EXPECT_TRUE(logged("no level chunk could be loaded"));
}

TEST_F(Registry, ChunksOverTheChunkLimitsAreLeftOut) {
    // As many enemies as the chunk layers keep room for, then one more.
    auto withEnemies = [](int n) {
        // This text already contains one object, so adding n gives n + 1 in the group.
        std::string xml = chunkXml(MapData::CHUNK_COLUMNS, MapData::CHUNK_ROWS, MapData::CHUNK_TILE_SIZE);
        std::string objects;
        for (int i = 0; i < n; ++i) objects += "<object gid=\"101\" x=\"64\" y=\"64\"/>";
        xml.insert(xml.find("</objectgroup>"), objects);
        return xml;
    };
    // MAX_OBJECTS_PER_GROUP - 1 added objects make exactly the limit, which is accepted. The next
    // file has one over it and is refused whole, not trimmed.
    write("levels/full.tmx", withEnemies(MapDatas::MAX_OBJECTS_PER_GROUP - 1));
    write("levels/crowded.tmx", withEnemies(MapDatas::MAX_OBJECTS_PER_GROUP));
    MapDatas registry({"levels/full.tmx", "levels/crowded.tmx"});
    EXPECT_TRUE(registry.hasMapData("levels/full.tmx"));
    EXPECT_FALSE(registry.hasMapData("levels/crowded.tmx"));
    EXPECT_TRUE(logged("levels/crowded.tmx: object group \"ennemis\": more than " +
                       std::to_string(MapDatas::MAX_OBJECTS_PER_GROUP) + " objects"));
}

TEST_F(Registry, DuplicateNamesReplaceTheirInstances) {
    MapDatas registry({"levels/good.tmx", "levels/good.tmx"});
    // Three, not six: listing a name twice does not add to its instances, and the same goes for
    // the background.
    EXPECT_EQ(registry.getAvailableCount("levels/good.tmx"), 3u);
    EXPECT_EQ(registry.getAvailableCount("levels/good.tmx_bg"), 3u);
}

}  // namespace
