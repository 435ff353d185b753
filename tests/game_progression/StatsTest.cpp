// The statistics: counting in the three maps, the run and mission resets, the
// saved form in the store, and stored text that cannot (or only partly) be read.
#include <gtest/gtest.h>

#include <string>

#include "../game_world/AllocCounting.h"
#include "../readers/ReaderSupport.h"
#include "app/Director.h"
#include "data/Gamedata.h"
#include "progression/Stat.h"
#include "progression/StatsManager.h"
#include "ui/GameOver.h"

namespace {

using readertest::LogCapture;
using readertest::TempStore;

// Save version "v1": the statistics live under "statsv1".
const char* kGameData = "{\"gameplay\": {\"saveVersion\": \"v1\"}}";
// Both keys are spelled out instead of asked from StatsManager, so the other tests reach the
// stored text independently of the code that builds the keys.
const char* kKey = "statsv1";
const char* kSideKey = "statsv1_unreadable";

// The statistics live in a singleton that outlasts a test, so they are cleared before and after
// each one. The temporary store and the log capture are members, and thus new for every test.
class StatsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The data comes first because the store key is built from its save version.
        Gamedata::getInstance()->initFromText(kGameData);
        stats()->clearStats();
    }
    void TearDown() override { stats()->clearStats(); }

    static StatsManager* stats() { return StatsManager::getInstance(); }
    // Gives null both for a type without a statistic and for one that is not a TypeStat. For a
    // known type, asking is enough to create it.
    static TypeStat* stat(int type) { return dynamic_cast<TypeStat*>(stats()->getStat(type)); }
    // Puts raw text under the key without going through saveStats, so a test can store what the
    // manager itself would not write.
    void store(const std::string& text) { kv().setStringForKey(kKey, text); }
    eng::KeyValueStore& kv() { return tempStore.kv(); }

    TempStore tempStore;
    LogCapture log;
};

TEST_F(StatsTest, KeysFollowTheSaveVersion) {
    EXPECT_EQ(StatsManager::storeKey(), kKey);
    EXPECT_EQ(StatsManager::unreadableKey(), kSideKey);
}

TEST_F(StatsTest, FirstLaunchLogsTheEmptyTextAndStartsEmpty) {
    // An empty store takes the same path as broken text and logs a parse error, but there is
    // nothing worth keeping, so no side copy is made.
    stats()->loadStats();
    EXPECT_TRUE(log.startsWith("to load stats ")) << log.text();
    EXPECT_TRUE(log.startsWith(std::string("parse error ") + kKey)) << log.text();
    EXPECT_FALSE(kv().hasKey(kSideKey)) << "an empty store is no unreadable text";
    TypeStat* enemies = stat(Stat::STAT_KILL_ENNEMIS);
    ASSERT_NE(enemies, nullptr);
    EXPECT_EQ(enemies->getType(), Stat::STAT_KILL_ENNEMIS);
    EXPECT_EQ(enemies->getTotal(3), 0);
}

TEST_F(StatsTest, EachKindHasItsClassAndNameAndOtherTypesHaveNone) {
    // The numbers and names are written out because both are part of the saved form; changing
    // either would make stored statistics unreadable.
    const struct {
        int type;
        const char* name;
    } kinds[] = {{1, "kill_enemis_list"}, {2, "kill_weapons_list"}, {3, "destroy_elem"}, {4, "destroy_tile"}};
    for (const auto& kind : kinds) {
        TypeStat* s = stat(kind.type);
        ASSERT_NE(s, nullptr) << kind.type;
        EXPECT_EQ(s->getType(), kind.type);
        EXPECT_STREQ(s->getName(), kind.name);
        EXPECT_EQ(stats()->getStat(kind.type), s) << "created once, then the same one";
        // constructStat hands the caller a separate object to own; getStat keeps returning the one
        // the manager holds.
        std::unique_ptr<PersistantStat> fresh = StatsManager::constructStat(kind.type);
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(fresh->getType(), kind.type);
    }
    // 0 and 5 lie just outside the known types 1 to 4. Such a type gives null and creates nothing.
    for (int type : {0, 5, -1, 100}) {
        EXPECT_EQ(stats()->getStat(type), nullptr) << type;
        EXPECT_EQ(StatsManager::constructStat(type), nullptr) << type;
    }
}

TEST_F(StatsTest, AKillCountsInAllThreeMapsOfEachKind) {
    // Enemy record 3 killed twice with gun type 2.
    for (int i = 0; i < 2; ++i) {
        stat(Stat::STAT_KILL_ENNEMIS)->increment(3);
        stat(Stat::STAT_KILL_WITH_WEAPON)->increment(2);
    }
    for (auto [type, id] : {std::pair{Stat::STAT_KILL_ENNEMIS, 3}, std::pair{Stat::STAT_KILL_WITH_WEAPON, 2}}) {
        TypeStat* s = stat(type);
        EXPECT_EQ(s->getTotal(id), 2);
        EXPECT_EQ(s->getSession(id), 2);
        EXPECT_EQ(s->getMissionTotal(id), 2);
        EXPECT_EQ(s->getTotal(id + 1), 0) << "an id never counted";
    }
    // The two kinds keep separate counts even where their ids are the same number: record 3 was
    // counted as an enemy, never as a gun.
    EXPECT_EQ(stat(Stat::STAT_KILL_WITH_WEAPON)->getTotal(3), 0) << "the record id is not a gun type";
}

TEST_F(StatsTest, ResetsClearOnlyTheirOwnCountsForEveryId) {
    for (int type = 1; type <= 4; ++type)
        for (int id : {0, 1, 5, 9}) stat(type)->increment(id);

    // Ends the run only: the session counts go to 0 while the mission counts and totals stay at 1.
    stats()->resetStats();
    for (int type = 1; type <= 4; ++type)
        for (int id : {0, 1, 5, 9}) {
            EXPECT_EQ(stat(type)->getSession(id), 0) << type << "/" << id;
            EXPECT_EQ(stat(type)->getMissionTotal(id), 1) << type << "/" << id;
            EXPECT_EQ(stat(type)->getTotal(id), 1) << type << "/" << id;
        }

    // Element 5 now stands at a total of 2, a mission count of 2 and a run count of 1, so the
    // three maps can be told apart after the mission reset.
    stat(Stat::STAT_DESTROY_ELEMENT)->increment(5);
    stat(Stat::STAT_DESTROY_ELEMENT)->resetMissionStat();
    for (int id : {0, 1, 5, 9}) {
        EXPECT_EQ(stat(Stat::STAT_DESTROY_ELEMENT)->getMissionTotal(id), 0) << "every element id, not one: " << id;
        EXPECT_EQ(stat(Stat::STAT_DESTROY_ELEMENT)->getTotal(id), id == 5 ? 2 : 1) << id;
        EXPECT_EQ(stat(Stat::STAT_DESTROY_TILE)->getMissionTotal(id), 1) << "other kinds keep theirs";
    }
    // The mission reset leaves the run count alone; it still holds the one increment made since
    // resetStats.
    EXPECT_EQ(stat(Stat::STAT_DESTROY_ELEMENT)->getSession(5), 1);
}

TEST_F(StatsTest, SavedFormIsPrettyPrintedWithIdsAscending) {
    TypeStat* enemies = stat(Stat::STAT_KILL_ENNEMIS);
    // 7 is counted before 3, so the expected text shows that ids are sorted and not kept in the
    // order they came. Id 3 is counted on both sides of the mission reset, which gives a total of
    // 2 but a mission count of 1.
    enemies->increment(7);
    enemies->increment(3);
    enemies->resetMissionStat();
    enemies->increment(3);
    stats()->saveStats();
    // The comparison is exact, down to the spacing. Only the kind that was asked for appears, and
    // the run counts are not saved at all.
    const std::string expected = R"({
    "1": {
        "stat_type": 1,
        "kill_enemis_list": {
            "total": {
                "kill_enemis_list": {
                    "3": 2,
                    "7": 1
                }
            },
            "mission": {
                "kill_enemis_list": {
                    "3": 1
                }
            }
        }
    }
})";
    EXPECT_EQ(kv().getStringForKey(kKey), expected);
    EXPECT_TRUE(log.startsWith("to save string : {")) << log.text();
}

TEST_F(StatsTest, TotalsAndMissionCountsSurviveARestartRunCountsDoNot) {
    // Each id gets its own count, id + 3: the lowest is counted once and the highest 14 times.
    // Multiplying by 1000 and adding the type gives keys such as -1999 and 11004, different for
    // each kind, so a mix-up of signs, ids or kinds would show.
    for (int type = 1; type <= 4; ++type)
        for (int id = -2; id < 12; ++id)
            for (int n = 0; n <= id + 2; ++n) stat(type)->increment(id * 1000 + type);
    stat(Stat::STAT_KILL_WITH_WEAPON)->resetMissionStat();
    stats()->saveStats();
    tempStore.reopen();
    // Memory is emptied after the store is reopened, so the counts checked below can only come
    // from the file.
    stats()->clearStats();
    stats()->loadStats();
    for (int type = 1; type <= 4; ++type)
        for (int id = -2; id < 12; ++id) {
            const int key = id * 1000 + type;
            EXPECT_EQ(stat(type)->getTotal(key), id + 3) << type << "/" << key;
            EXPECT_EQ(stat(type)->getMissionTotal(key), type == Stat::STAT_KILL_WITH_WEAPON ? 0 : id + 3);
            EXPECT_EQ(stat(type)->getSession(key), 0);
        }
    EXPECT_FALSE(log.contains("skipped")) << log.text();
}

TEST_F(StatsTest, UnreadableTextIsKeptAsideAndOutlivesTheNextSave) {
    // 100000 objects opened inside each other and not closed. A parser that recursed without a
    // limit could run out of stack here.
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "{\"1\": ";
    const struct {
        const char* what;
        std::string text;
    } rows[] = {
        {"cut short", "{\"1\": {\"stat_type\": 1,"},
        {"not JSON", "kill_enemis_list=12"},
        {"an array", "[1, 2, 3]"},
        {"a number", "12"},
        {"nested far too deep", deep},
        {"NUL byte inside", std::string("{\"1\"\0: {}}", 11)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The side key keeps the first text it gets, so it has to be emptied or the next row's
        // text would not be stored.
        kv().deleteKey(kSideKey);
        stats()->clearStats();
        store(row.text);
        log.lines.clear();
        stats()->loadStats();
        EXPECT_TRUE(log.contains(kSideKey)) << log.text();
        EXPECT_EQ(kv().getStringForKey(kSideKey), row.text);

        // The save overwrites the unreadable text under the main key; from here on the side key
        // holds the only copy.
        stat(Stat::STAT_KILL_ENNEMIS)->increment(4);
        stats()->saveStats();
        EXPECT_EQ(kv().getStringForKey(kSideKey), row.text) << "the save leaves the copy alone";
        stats()->clearStats();
        stats()->loadStats();
        EXPECT_EQ(stat(Stat::STAT_KILL_ENNEMIS)->getTotal(4), 1) << "the fresh statistics were saved";
    }

    // A later unreadable text does not replace the first copy.
    store("[\"later\"]");
    log.lines.clear();
    stats()->loadStats();
    // The last row of the loop is still there, and "later" was only reported in the log.
    EXPECT_EQ(kv().getStringForKey(kSideKey), rows[5].text);
    EXPECT_TRUE(log.contains("already holds")) << log.text();
}

TEST_F(StatsTest, UnreadableTextLeavesTheHeldStatisticsAsTheyAre) {
    // Parsing fails before anything held is touched, so this count must still be 1 after the load.
    stat(Stat::STAT_DESTROY_TILE)->increment(2);
    store("{");
    stats()->loadStats();
    EXPECT_EQ(stat(Stat::STAT_DESTROY_TILE)->getTotal(2), 1);
}

TEST_F(StatsTest, MembersThatAreNotNumbersOrIntegersAreSkippedOnce) {
    // Thirteen members of the first total are refused: six for their names and seven for their
    // values, among them 1e2, which is not written as an integer. The unknown keys "one" and "9",
    // the two wrong shapes in "2", the wrong stat_type in "3" and the text in "4" bring the number
    // to 19, the figure expected in the log. The repeated ids in the mission map are not part of
    // it.
    store(R"({
        "1": {"stat_type": 1, "kill_enemis_list": {
            "total": {"kill_enemis_list": {"3": 12, "x": 1, "": 1, "+4": 1, " 5": 1, "6a": 1,
                                           "99999999999": 1, "-2": 4, "8": 2.5, "9": "4", "10": true,
                                           "11": null, "12": {}, "13": 3000000000, "14": 1e2, "0015": 6}},
            "mission": {"kill_enemis_list": {"3": 5, "3": 7, "03": 8}}}},
        "one": {"stat_type": 2},
        "9": {"stat_type": 9},
        "2": {"stat_type": 2, "kill_weapons_list": {"total": [1, 2], "mission": {"kill_weapons_list": 4}}},
        "3": {"stat_type": 4, "destroy_elem": {"total": {"destroy_elem": {"1": 1}}}},
        "4": "destroy_tile"
    })");
    stats()->loadStats();
    TypeStat* enemies = stat(Stat::STAT_KILL_ENNEMIS);
    EXPECT_EQ(enemies->getTotal(3), 12);
    EXPECT_EQ(enemies->getTotal(-2), 4);
    // "0015" read as octal would land on 13, which the loop below expects to be empty.
    EXPECT_EQ(enemies->getTotal(15), 6) << "leading zeros are still decimal";
    for (int id : {4, 5, 6, 8, 9, 10, 11, 12, 13, 14}) EXPECT_EQ(enemies->getTotal(id), 0) << id;
    // "03" is the same id as "3", so three values compete. They replace each other and are not
    // added up.
    EXPECT_EQ(enemies->getMissionTotal(3), 8) << "an id written twice: the last one counts";
    // The outer key "3" decides the kind; the stat_type of 4 inside it only counts as one of the
    // skipped values.
    EXPECT_EQ(stat(Stat::STAT_DESTROY_ELEMENT)->getTotal(1), 1) << "a wrong stat_type alone loses nothing";
    EXPECT_EQ(stat(Stat::STAT_DESTROY_ELEMENT)->getType(), Stat::STAT_DESTROY_ELEMENT);

    int warnings = 0;
    // The comparison adds 1 for each line that mentions "skipped".
    for (const std::string& line : log.lines) warnings += line.find("skipped") != std::string::npos;
    EXPECT_EQ(warnings, 1) << "one line for the whole load\n" << log.text();
    EXPECT_TRUE(log.contains(std::string(kKey) + ": 19 stored")) << log.text();
    EXPECT_FALSE(kv().hasKey(kSideKey)) << "a readable object is not kept aside";

    // What was read is saved and reads back the same.
    stats()->saveStats();
    stats()->clearStats();
    log.lines.clear();
    stats()->loadStats();
    EXPECT_EQ(stat(Stat::STAT_KILL_ENNEMIS)->getTotal(3), 12);
    EXPECT_EQ(stat(Stat::STAT_KILL_ENNEMIS)->getMissionTotal(3), 8);
    EXPECT_EQ(stat(Stat::STAT_KILL_ENNEMIS)->getTotal(-2), 4);
    EXPECT_FALSE(log.contains("skipped")) << log.text();
}

TEST_F(StatsTest, CountsStopAtTheIntRange) {
    // Neither stat_type nor the mission map is there, and the total loads all the same.
    store(R"({"4": {"destroy_tile": {"total": {"destroy_tile": {"1": 2147483647}}}}})");
    stats()->loadStats();
    // One more would overflow a signed int, so the total stays put. The run count is held
    // separately and still rises to 1.
    stat(Stat::STAT_DESTROY_TILE)->increment(1);
    EXPECT_EQ(stat(Stat::STAT_DESTROY_TILE)->getTotal(1), 2147483647);
    EXPECT_EQ(stat(Stat::STAT_DESTROY_TILE)->getSession(1), 1);
}

TEST_F(StatsTest, CountingInPlayDoesNotAllocate) {
    store(R"({"1": {"kill_enemis_list": {"total": {"kill_enemis_list": {"3": 12, "7": 2}}}}})");
    stats()->loadStats();  // a loaded statistic
    stat(Stat::STAT_DESTROY_TILE);  // and one created empty
    // Counts allocations from this line on. Loading and creating the two statistics may allocate,
    // so both must be done before it.
    worldtest::AllocGate gate;
    // Space is set aside for RESERVED_IDS ids, and the loop uses exactly the ids below that
    // number, in a loaded statistic as well as in an empty one.
    for (int id = 0; id < static_cast<int>(TypeStat::RESERVED_IDS); ++id) {
        stat(Stat::STAT_KILL_ENNEMIS)->increment(id);
        stat(Stat::STAT_DESTROY_TILE)->increment(id);
    }
    stats()->resetStats();
    stat(Stat::STAT_KILL_ENNEMIS)->resetMissionStat();
    stat(Stat::STAT_KILL_ENNEMIS)->increment(3);
    EXPECT_EQ(gate.count(), 0u);
    // 12 stored, one from the loop and one after the resets.
    EXPECT_EQ(stat(Stat::STAT_KILL_ENNEMIS)->getTotal(3), 14);
}

TEST_F(StatsTest, TheGameOverScreenStartsTheRunCountsAgain) {
    eng::Director::getInstance()->reset();
    stat(Stat::STAT_KILL_ENNEMIS)->increment(3);
    GameOver* screen = GameOver::create();
    ASSERT_NE(screen, nullptr);
    // Showing the screen is what resets the run; the total and the mission count must survive it.
    screen->display(nullptr);
    EXPECT_EQ(stat(Stat::STAT_KILL_ENNEMIS)->getSession(3), 0);
    EXPECT_EQ(stat(Stat::STAT_KILL_ENNEMIS)->getTotal(3), 1);
    EXPECT_EQ(stat(Stat::STAT_KILL_ENNEMIS)->getMissionTotal(3), 1);
    eng::Director::getInstance()->reset();  // drains the screen, which nothing holds
}

}  // namespace
