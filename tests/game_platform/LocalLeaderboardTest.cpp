// The desktop's local leaderboard: which scores enter the table, how a stored
// table is read back whatever it holds, and that a submit is one transaction
// that never throws an unreadable table away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Log.h"
#include "io/KeyValueStore.h"
#include "platform/desktop/DesktopLeaderboardBackend.h"
#include "platform/desktop/LocalLeaderboard.h"

namespace {

using Entry = LocalLeaderboard::Entry;
using Entries = std::vector<Entry>;

// Leaves the times out, so a table can be compared by its scores and their order alone.
std::vector<int> scores(const Entries& entries) {
    std::vector<int> out;
    for (const Entry& e : entries) out.push_back(e.score);
    return out;
}

Entries fullTable() {  // 1000, 900, ... 100, reached at times 1..10
    Entries t;
    for (int i = 0; i < LocalLeaderboard::SIZE; ++i) t.push_back({1000 - 100 * i, i + 1});
    return t;
}

TEST(LocalLeaderboard, MergeKeepsTheTenBestDistinctScoresBestFirstWithTheirFirstDate) {
    struct Case {
        const char* what;
        Entries table;
        int score;
        bool changed;
        std::vector<int> after;
    };
    const Case cases[] = {
        {"first score", {}, 50, true, {50}},
        {"nothing scored", {}, 0, false, {}},
        {"negative", {{10, 1}}, -5, false, {10}},
        {"below the best, room left", {{10, 1}}, 5, true, {10, 5}},
        {"above the best", {{10, 1}}, 20, true, {20, 10}},
        {"the same best again", {{10, 1}}, 10, false, {10}},
        {"full, not above the last", fullTable(), 100, false, scores(fullTable())},
        {"full, above the last", fullTable(), 150, true, {1000, 900, 800, 700, 600, 500, 400, 300, 200, 150}},
        {"full, a new best", fullTable(), 5000, true, {5000, 1000, 900, 800, 700, 600, 500, 400, 300, 200}},
    };
    for (const Case& c : cases) {
        // merge changes the table it is given, so it works on a copy of the constant case.
        Entries table = c.table;
        EXPECT_EQ(LocalLeaderboard::merge(table, c.score, 99), c.changed) << c.what;
        EXPECT_EQ(scores(table), c.after) << c.what;
    }
    Entries table{{10, 1}};
    // The time 99 offered here must not replace the stored 1, which the comparison by scores in
    // the loop above can't show.
    LocalLeaderboard::merge(table, 10, 99);
    EXPECT_EQ(table[0].time, 1) << "a score submitted again keeps the date it was first reached";
}

TEST(LocalLeaderboard, StoredTablesAreReadForgivinglyAndWrittenBackTheSame) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<int> scores;
        bool unparsable;
        size_t problems;
    };
    // Eleven entries in ascending order, the reverse of the table's own. Reading them has to sort
    // as well as cut, and the entry dropped must be the lowest score, 1, not the last one read.
    const std::string eleven = [] {
        std::string t = "[";
        for (int i = 1; i <= 11; ++i) t += (i > 1 ? "," : "") + std::string("{\"score\":") + std::to_string(i) + ",\"time\":1}";
        return t + "]";
    }();
    // Problems are counted per kind of trouble in a load, not per entry: seven bad entries in one
    // row still give one line. Empty text means nothing stored and is no error. 4294967296 is 2 to
    // the power 32 and would wrap to 0 in a 32-bit int. The row with trailing bytes passes its
    // length, because read as a C string it would end at the NUL and look like a valid empty
    // table.
    const Case cases[] = {
        {"nothing stored", "", {}, false, 0},
        {"empty table", "[]", {}, false, 0},
        {"one entry", R"([{"score": 12, "time": 1714557600}])", {12}, false, 0},
        {"out of order and repeated", R"([{"score":1,"time":5},{"score":9,"time":7},{"score":9,"time":3}])", {9, 1}, false, 1},
        {"more than ten", eleven, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}, false, 1},
        {"bad entries skipped",
         R"([3, {"score":"7","time":1}, {"score":7}, {"score":-2,"time":1}, {"score":2.5,"time":1},
             {"score":5,"time":-1}, {"score":4,"time":1.5}, {"score":8,"time":2}])",
         {8}, false, 1},
        {"a score beyond int", R"([{"score":4294967296,"time":1},{"score":6,"time":1}])", {6}, false, 1},
        {"not JSON", "{score: 12", {}, true, 1},
        {"not an array", R"({"score": 12, "time": 1})", {}, true, 1},
        {"trailing bytes", std::string("[]\0x", 4), {}, true, 1},
        {"deep nesting", std::string(200, '[') + std::string(200, ']'), {}, true, 1},
    };
    for (const Case& c : cases) {
        std::vector<std::string> problems;
        bool unparsable = false;
        const Entries read = LocalLeaderboard::parse(c.text, "leaderboard", problems, unparsable);
        EXPECT_EQ(scores(read), c.scores) << c.what;
        EXPECT_EQ(unparsable, c.unparsable) << c.what;
        EXPECT_EQ(problems.size(), c.problems) << c.what;
        // Each message has to name the key passed to parse, so that a log line can be traced to
        // its stored value.
        for (const auto& p : problems) EXPECT_NE(p.find("leaderboard"), std::string::npos) << c.what << ": " << p;
        // What is written reads back as the same table.
        std::vector<std::string> again;
        // Whatever was repaired on the first read is gone from the written form: the second read
        // gives equal entries, times included, and reports no problem.
        EXPECT_EQ(LocalLeaderboard::parse(LocalLeaderboard::toJson(read), "x", again, unparsable), read) << c.what;
        EXPECT_TRUE(again.empty()) << c.what;
    }
}

TEST(LocalLeaderboard, DatesAndTheShownLines) {
    // Time 0 is midnight UTC, so a date made in a time zone west of it would show the day before.
    EXPECT_EQ(LocalLeaderboard::formatDate(0), "1970-01-01");
    EXPECT_EQ(LocalLeaderboard::formatDate(1714557600), "2024-05-01");
    EXPECT_EQ(DesktopLeaderboardBackend::describe({}), std::vector<std::string>({"no scores yet"}));
    // Ranks start at 1 and follow the order of the entries given.
    EXPECT_EQ(DesktopLeaderboardBackend::describe({{1234, 1714557600}, {56, 0}}),
              std::vector<std::string>({"1. 1234  2024-05-01", "2. 56  1970-01-01"}));
}

// Every test gets an empty database held in memory, and each log line is gathered in one string,
// so a test can also check that nothing was logged.
class LocalLeaderboardStore : public ::testing::Test {
protected:
    void SetUp() override {
        store.open(":memory:");
        eng::setLogSink([this](const std::string& line) { log += line + "\n"; }, true);
    }
    void TearDown() override { eng::clearLogSink(); }
    eng::KeyValueStore store;
    std::string log;
};

TEST_F(LocalLeaderboardStore, EachSubmitThatChangesTheTableIsOneWriteAndReadsBack) {
    EXPECT_TRUE(LocalLeaderboard::submit(store, 300, 10));
    EXPECT_TRUE(LocalLeaderboard::submit(store, 500, 20));
    // Taken after two submits that changed the table, so the checks below look at differences and
    // don't depend on what opening the store commits.
    const unsigned long commits = store.getCommitCount();
    EXPECT_FALSE(LocalLeaderboard::submit(store, 500, 30)) << "the same best again";
    EXPECT_EQ(store.getCommitCount(), commits) << "nothing written when nothing changed";
    EXPECT_TRUE(LocalLeaderboard::submit(store, 400, 40));
    EXPECT_EQ(store.getCommitCount(), commits + 1);
    // Ordered by score, not by time of submission. The 500 still carries time 20, as the repeat at
    // time 30 was refused.
    EXPECT_EQ(LocalLeaderboard::load(store), Entries({{500, 20}, {400, 40}, {300, 10}}));
    EXPECT_TRUE(log.empty()) << log;
}

TEST_F(LocalLeaderboardStore, AnUnreadableTableIsKeptAsideInTheSameWriteAsTheNewOne) {
    // The closing brace is left out, which makes the text unparsable.
    store.setStringForKey(LocalLeaderboard::KEY, "{\"not\": \"a table\"");
    // Read after the text is stored, since that write may count as a commit of its own.
    const unsigned long commits = store.getCommitCount();
    // Loading reports the text but leaves it in place; only the submit below moves it aside.
    EXPECT_EQ(LocalLeaderboard::load(store), Entries());
    EXPECT_NE(log.find("parse error leaderboard"), std::string::npos) << log;

    EXPECT_TRUE(LocalLeaderboard::submit(store, 70, 5));
    EXPECT_EQ(store.getCommitCount(), commits + 1) << "the text aside and the new table: one transaction";
    EXPECT_EQ(store.getStringForKey(LocalLeaderboard::UNREADABLE_KEY), "{\"not\": \"a table\"");
    EXPECT_EQ(LocalLeaderboard::load(store), Entries({{70, 5}}));
    EXPECT_NE(log.find("kept in leaderboard_unreadable"), std::string::npos) << log;

    // A second unreadable table does not replace the first one kept aside.
    store.setStringForKey(LocalLeaderboard::KEY, "garbage");
    // The submit still succeeds though the side key is taken. The earlier 70 was overwritten by
    // the garbage, so the new table starts with 80 alone.
    EXPECT_TRUE(LocalLeaderboard::submit(store, 80, 6));
    EXPECT_EQ(store.getStringForKey(LocalLeaderboard::UNREADABLE_KEY), "{\"not\": \"a table\"");
    EXPECT_EQ(LocalLeaderboard::load(store), Entries({{80, 6}}));
}

}  // namespace
