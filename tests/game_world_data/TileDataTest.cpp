/*
 * Tests how TileData reads block kinds from JSON, picks a tile suffix from the eight neighbours of
 * a block, and keeps the suffixes it had to search for. A neighbourhood becomes a nine-digit key,
 * is looked up in a fixed table of 52 patterns, and otherwise is answered from a cache or by the
 * best partial match. The last group saves that cache to the KeyValueStore singleton and loads it
 * again, together with a digest that ties it to one tile table. Log output is part of what is
 * tested, so several tests capture it.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "base/Log.h"
#include "io/KeyValueStore.h"
#include "world/MapData.h"
#include "world/TileData.h"

namespace {

// Collects log lines for as long as it lives. There is one global sink, and the destructor clears
// it without restoring an earlier one, so two captures should not overlap.
class LogCapture {
public:
    LogCapture() {
        // The sink holds a pointer to this object, so it must stay in place until the destructor
        // has removed the sink.
        eng::setLogSink([this](const std::string& line) { lines.push_back(line); }, true);
    }
    ~LogCapture() { eng::clearLogSink(); }
    bool has(const std::string& text) const {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    // In the order logged. Tests read and clear it directly to look at one step at a time.
    std::vector<std::string> lines;
};

// The document is gone once this returns, so the TileData must own all that the tests read from it
// later.
TileData parse(const char* json) {
    rapidjson::Document doc;
    doc.Parse(json);
    return TileData(doc);
}

/// Nine states from three rows of digits ("111", "102", "122"); the centre
/// digit of the middle row is the block's own state.
void states(const char* up, const char* mid, const char* down, int out[9]) {
    const char* rows[] = {up, mid, down};
    // Fills row by row, so index 4 is the centre. A middle row "102" gives out[3] = 1, out[4] = 0
    // and out[5] = 2, where 1 stands for air and 2 for ground.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out[r * 3 + c] = rows[r][c] - '0';
}

TEST(TileDataSection, ReadsKindsWithDefaults) {
    TileData t = parse(R"({
        "1": {"basePath": "tiles/ground", "hardness": 3, "friction": 0.5},
        "2abc": {"basePath": "tiles/rock", "hardness": 12, "friction": 1},
        "3": {"basePath": 7, "hardness": 2.5, "friction": "x"},
        "02": {"basePath": "tiles/rock2"},
        "x": {}
    })");
    EXPECT_EQ(t.getTData(1).basePath, "tiles/ground");
    EXPECT_EQ(t.getTData(1).hardness, 3);
    EXPECT_FLOAT_EQ(t.getTData(1).friction, 0.5f);
    EXPECT_EQ(t.getTData(1).id, 1);
    // "02" repeats id 2 and replaces "2abc"; an integer friction is a number too.
    EXPECT_EQ(t.getTData(2).basePath, "tiles/rock2");
    // Shows that the later entry replaces the whole descriptor: the 12 given by "2abc" does not
    // survive in it.
    EXPECT_EQ(t.getTData(2).hardness, 0);
    // Wrong types keep the defaults.
    EXPECT_EQ(t.getTData(3).basePath, "");
    // 2.5 is a number but not an integer, so it counts as a wrong type for hardness.
    EXPECT_EQ(t.getTData(3).hardness, 0);
    EXPECT_FLOAT_EQ(t.getTData(3).friction, 0.f);
    // A name that is no number is id 0.
    EXPECT_TRUE(t.hasTData(0));
    // Unknown ids get the default descriptor.
    EXPECT_FALSE(t.hasTData(9));
    EXPECT_EQ(t.getTData(9).basePath, "");
    EXPECT_EQ(t.getTData(9).hardness, 0);
    EXPECT_EQ(t.getTData(9).id, 0);
    std::vector<int> ids;
    for (const auto& e : t) ids.push_back(e.first);
    // The ids come out in ascending order, and asking for id 9 above has not added an entry for
    // it.
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3}));

    TileData r = parse(R"({"1": {"friction": 2}})");
    EXPECT_FLOAT_EQ(r.getTData(1).friction, 2.f);
}

TEST(PatternTable, FiftyTwoDistinctPatternsInOrder) {
    EXPECT_EQ(TileData::PATTERNS_COUNT, 52);
    // The map is keyed by pattern, so 52 entries mean that no pattern occurs twice.
    EXPECT_EQ(TileData::getPatternsMap().size(), 52u);
    // Positions are pinned because the order decides ties: of two equally specific matches the
    // earlier one wins.
    EXPECT_EQ(TileData::getPatternAt(0), (std::pair<std::string, std::string>{"010202222", "_02"}));
    EXPECT_EQ(TileData::getPatternAt(2).second, "_42");
    EXPECT_EQ(TileData::getPatternAt(26), (std::pair<std::string, std::string>{"021102022", "_31"}));
    EXPECT_EQ(TileData::getPatternAt(51), (std::pair<std::string, std::string>{"121202221", "_46"}));
    // A '0' cell matches anything. The centre is '0' throughout, since the block's own state plays
    // no part in the choice.
    for (int i = 0; i < 52; ++i) EXPECT_EQ(TileData::getPatternAt(i).first[4], '0') << i;
}

TEST(Autotiling, ExactPatternsResolveWithoutTouchingTheCache) {
    TileData t;
    int s[9];
    // The centre is written as 0 in the key, so this is looked up as "222202222", which the table
    // holds as it stands.
    states("222", "222", "222", s);
    EXPECT_EQ(t.resolveNeighbourhood(s), "_42");
    states("122", "222", "222", s);
    EXPECT_EQ(t.resolveNeighbourhood(s), "_32");
    EXPECT_TRUE(t.getSurroundingToTileId().empty());
}

TEST(Autotiling, SearchKeepsTheMostSpecificMatchAndCachesIt) {
    TileData t;
    int s[9];
    // The key is "111102122". The cells that are '0' in "010102022" are skipped, and the other
    // five, at positions 1, 3, 5, 7 and 8, all agree.
    states("111", "122", "122", s);
    EXPECT_EQ(t.resolveNeighbourhood(s), "_01");  // "010102022", five matching cells
    states("111", "222", "222", s);
    EXPECT_EQ(t.resolveNeighbourhood(s), "_02");  // "010202222", six matching cells
    EXPECT_EQ(t.getSurroundingToTileId(),
              (TileData::Cache{{"111102122", "_01"}, {"111202222", "_02"}}));
    // A cached key answers from the cache, even against the table.
    t.getSurroundingToTileId()["111102122"] = "_07";
    states("111", "122", "122", s);
    EXPECT_EQ(t.resolveNeighbourhood(s), "_07");
}

TEST(Autotiling, UnmatchedNeighbourhoodLogsMissingAndFallsBack) {
    TileData t;
    LogCapture log;
    int s[9];
    states("121", "221", "122", s);
    EXPECT_EQ(t.resolveNeighbourhood(s), "_42");
    // The log prints the block's own state, 2, in the middle, while the cache key two lines below
    // has 0 there.
    std::vector<std::string> expected = {"missing", "|1|2|1|", "|2|2|1|", "|1|2|2|", "-----------"};
    EXPECT_EQ(log.lines, expected);
    // The fallback is cached like a real match, which is what keeps the second call silent.
    EXPECT_EQ(t.getSurroundingToTileId().at("121201122"), "_42");
    log.lines.clear();
    EXPECT_EQ(t.resolveNeighbourhood(s), "_42");
    EXPECT_TRUE(log.lines.empty());  // cached: searched once
}

TEST(Autotiling, AllNeighbourhoodsFollowTheRule) {
    TileData t;
    LogCapture log;
    const auto& table = TileData::getPatternsMap();
    int missing = 0;
    int exact = 0;
    // Eight neighbours with two states each give 256 cases, one for each mask.
    for (int mask = 0; mask < 256; ++mask) {
        int s[9];
        std::string key(9, '0');
        // `bit` moves on only for neighbours, so cells 0 to 3 take bits 0 to 3 and cells 5 to 8
        // take bits 4 to 7. Mask 16, for example, makes only cell 5 solid.
        for (int cell = 0, bit = 0; cell < 9; ++cell) {
            if (cell == 4) {
                s[cell] = MapData::BLOC_SOLID;
                continue;
            }
            s[cell] = (mask >> bit++) & 1 ? MapData::BLOC_SOLID : MapData::BLOC_EMPTY;
            key[cell] = static_cast<char>('0' + s[cell]);
        }
        // The rule, independently: the exact pattern, else the pattern with the
        // most specified cells that all match, the earliest on ties, else "_42".
        std::string expected;
        auto it = table.find(key);
        if (it != table.end()) {
            expected = it->second;
            ++exact;
        } else {
            // Starting from 0 with a strict comparison keeps the earliest pattern on a tie and
            // lets no pattern win without a specified cell.
            int best = -1, bestCount = 0;
            for (int p = 0; p < 52; ++p) {
                const std::string& pat = TileData::getPatternAt(p).first;
                int count = 0;
                bool fits = true;
                for (int c = 0; c < 9; ++c) {
                    if (pat[c] == '0') continue;
                    if (pat[c] - '0' != s[c]) fits = false;
                    // Counting goes on after a mismatch, but the count is used only when `fits`
                    // held for all cells.
                    ++count;
                }
                if (fits && count > bestCount) {
                    best = p;
                    bestCount = count;
                }
            }
            expected = best < 0 ? "_42" : TileData::getPatternAt(best).second;
            if (best < 0) ++missing;
        }
        EXPECT_EQ(t.resolveNeighbourhood(s), expected) << key;
    }
    EXPECT_EQ(missing, 22);
    EXPECT_EQ(exact, 22);  // the table patterns with no "any" cell but the centre
    // Each key comes up once, so there is one "missing" line for each neighbourhood without a
    // match.
    int missingLogs = 0;
    for (const auto& l : log.lines) missingLogs += l == "missing";
    EXPECT_EQ(missingLogs, 22);
    // Exact matches skip the cache. The other 234 are stored: 212 found by searching and the 22
    // that fell back to "_42".
    EXPECT_EQ(t.getSurroundingToTileId().size(), 256u - 22u);
}

TEST(Autotiling, SpecialKindsHaveNoSuffixAndGridsFeedTheKey) {
    TileData t;
    // The cells hold states, 1 for air and 2 for ground, given row by row. The kind to draw is
    // passed to resolveSuffix separately as its last argument.
    MapData grid(3, 3, 64, nullptr);
    grid.init({1, 1, 1,
               1, 2, 2,
               1, 2, 2});
    // Kinds 2 and 7 get an empty suffix at the same cell where kind 1 gets "_01" below, so the
    // kind decides before the neighbours do.
    EXPECT_EQ(t.resolveSuffix(grid, 1, 1, 2), "");
    EXPECT_EQ(t.resolveSuffix(grid, 1, 1, 7), "");
    // Row above all air, air on the left, ground right and below except down-left.
    EXPECT_EQ(t.resolveSuffix(grid, 1, 1, 1), "_01");
    // Outside rows and a missing neighbour read as ground.
    EXPECT_EQ(t.resolveSuffix(grid, 2, 2, 1), "_42");
}

// Gives each test its own store file. The store is a singleton, so it has to be opened and closed
// around each test.
class CacheStore : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep parallel runs and neighbouring tests
        // apart.
        dir = std::filesystem::temp_directory_path() /
              ("rr_tiles_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        ASSERT_TRUE(eng::KeyValueStore::getInstance().open((dir / "save.db").string()));
    }
    void TearDown() override {
        // The store is closed before its directory is removed, so that no open file is deleted
        // under it.
        eng::KeyValueStore::getInstance().close();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

TEST_F(CacheStore, RoundTripsAsPrettyJson) {
    TileData t;
    t.getSurroundingToTileId()["221202222"] = "_29";
    t.getSurroundingToTileId()["010202122"] = "_45";
    t.saveSurroundingToTileIds();
    std::string stored = eng::KeyValueStore::getInstance().getStringForKey("surrounding");
    // The keys are sorted, although "221202222" was put in first. The exact text matters because
    // it is the stored form.
    EXPECT_EQ(stored, "{\n    \"010202122\": \"_45\",\n    \"221202222\": \"_29\"\n}");

    TileData u;
    u.getSurroundingToTileId()["010202122"] = "_99";  // overwritten by the stored value
    LogCapture log;
    u.loadSurroundingToTileIds();
    // Both objects have the same empty tile table, so the stored digest fits and the entries are
    // accepted.
    EXPECT_EQ(u.getSurroundingToTileId(), t.getSurroundingToTileId());
    EXPECT_TRUE(log.has("_surroundingToTileId 2"));
}

TEST_F(CacheStore, NothingStoredLogsAParseErrorAndChangesNothing) {
    TileData t;
    LogCapture log;
    t.loadSurroundingToTileIds();
    EXPECT_TRUE(t.getSurroundingToTileId().empty());
    ASSERT_FALSE(log.lines.empty());
    // rfind with position 0 can match only at the start, so this asks whether the line begins with
    // the phrase.
    EXPECT_EQ(log.lines[0].rfind("parse error ", 0), 0u) << log.lines[0];
}

TEST_F(CacheStore, GarbageIsIgnored) {
    struct Case {
        const char* stored;
        // How many of the stored entries may be loaded. In the last case it is one out of four.
        size_t entries;
    } cases[] = {
        {"{\"0102", 0},
        {"[1, 2, 3]", 0},
        {"\"text\"", 0},
        {"{\"010202122\": 5, \"abc\": \"_45\", \"010202222\": \"../../x\", \"111202222\": \"_02\"}", 1},
    };
    for (const Case& c : cases) {
        eng::KeyValueStore::getInstance().setStringForKey("surrounding", c.stored);
        TileData t;
        // Stores the matching digest, so that the text is not turned away for its table and its
        // content alone decides.
        eng::KeyValueStore::getInstance().setStringForKey("surrounding_digest", t.getTableDigest());
        // An entry already in memory, to show that bad stored text leaves it alone.
        t.getSurroundingToTileId()["222202222"] = "_42";
        LogCapture log;
        t.loadSurroundingToTileIds();
        EXPECT_EQ(t.getSurroundingToTileId().size(), 1u + c.entries) << c.stored;
        EXPECT_EQ(t.getSurroundingToTileId().at("222202222"), "_42") << c.stored;
    }
}

// The stored cache holds suffixes chosen for one tile table: a changed "tiles"
// section, or a cache saved before its digest was kept, starts afresh, while
// the stored text keeps its form.
TEST_F(CacheStore, CacheIsDroppedWhenTheTileTableChangedOrIsUnknown) {
    const char* shipped =
        R"({"0": {"basePath": "tiles_01_bg/blocs_01_b"}, "1": {"basePath": "tiles/ground", "hardness": 2}})";
    eng::KeyValueStore& kv = eng::KeyValueStore::getInstance();
    {
        TileData t = parse(shipped);
        t.getSurroundingToTileId()["111102122"] = "_01";
        t.saveSurroundingToTileIds();
        EXPECT_EQ(kv.getStringForKey("surrounding"), "{\n    \"111102122\": \"_01\"\n}");
        EXPECT_EQ(kv.getStringForKey("surrounding_digest"), t.getTableDigest());
        EXPECT_EQ(t.getTableDigest().size(), 16u);
    }
    // Same table, written differently (spacing, a line feed): kept.
    {
        // The digest must follow the parsed content and not the raw text, or mere reformatting
        // would throw the cache away.
        TileData t = parse(
            "{ \"0\" : {\"basePath\":\"tiles_01_bg/blocs_01_b\"},\n"
            " \"1\": {\"basePath\": \"tiles/ground\", \"hardness\": 2} }");
        LogCapture log;
        t.loadSurroundingToTileIds();
        EXPECT_EQ(t.getSurroundingToTileId().size(), 1u);
        EXPECT_FALSE(log.has("dropped"));
    }
    struct Case {
        const char* name;
        const char* tiles;    // the table of the new launch
        bool keepDigest;      // false: the save predates the digest
    } cases[] = {
        {"new ground art",
         R"({"0": {"basePath": "tiles_01_bg/blocs_01_b"}, "1": {"basePath": "tiles/rock", "hardness": 2}})", true},
        {"new hardness",
         R"({"0": {"basePath": "tiles_01_bg/blocs_01_b"}, "1": {"basePath": "tiles/ground", "hardness": 3}})", true},
        {"new kind",
         R"({"0": {"basePath": "tiles_01_bg/blocs_01_b"}, "1": {"basePath": "tiles/ground", "hardness": 2}, "2": {}})",
         true},
        {"no digest stored", shipped, false},
    };
    // Read before the loop, because each case ends by saving the digest of its own table over this
    // one.
    const std::string savedDigest = kv.getStringForKey("surrounding_digest");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts back the digest of the first table, so each case meets a save made for a table
        // other than its own, or one with no digest at all.
        if (c.keepDigest) kv.setStringForKey("surrounding_digest", savedDigest);
        else kv.deleteKey("surrounding_digest");
        TileData t = parse(c.tiles);
        LogCapture log;
        t.loadSurroundingToTileIds();
        EXPECT_TRUE(t.getSurroundingToTileId().empty());
        EXPECT_TRUE(log.has("surrounding: cache made for")) << (log.lines.empty() ? "" : log.lines[0]);
        // Resolving again fills the cache, and saving ties it to the new table.
        int s[9];
        // The key is "111102122" again, so the text saved here equals the first one and the next
        // case starts from the same stored cache.
        states("111", "102", "122", s);
        EXPECT_EQ(t.resolveNeighbourhood(s), "_01");
        t.saveSurroundingToTileIds();
        // A second object with the same table must accept the new save, which shows that the
        // digest was renewed along with the text.
        TileData again = parse(c.tiles);
        again.loadSurroundingToTileIds();
        EXPECT_EQ(again.getSurroundingToTileId().size(), 1u);
    }
}

// Block kinds from a hostile section keep sane values: a friction that is no
// number Box2D can mix (negative, beyond float) keeps the default.
TEST(TileDataSection, FrictionOutOfRangeKeepsTheDefault) {
    // Must exist before parsing, since the messages are logged while the section is read.
    LogCapture log;
    TileData t = parse(R"({"1": {"friction": 1e300}, "2": {"friction": -0.5}, "3": {"friction": 0.25}})");
    EXPECT_FLOAT_EQ(t.getTData(1).friction, 0.f);
    EXPECT_FLOAT_EQ(t.getTData(2).friction, 0.f);
    EXPECT_FLOAT_EQ(t.getTData(3).friction, 0.25f);
    EXPECT_TRUE(log.has("friction of block 1"));
    EXPECT_TRUE(log.has("friction of block 2"));
}

}  // namespace
