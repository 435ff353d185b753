// The desktop's leaderboard across processes: a run that reaches a game over
// submits its best score to the local table in the save file, and the next
// process reads the table back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "HostProcess.h"
#include "io/KeyValueStore.h"
#include "platform/desktop/LocalLeaderboard.h"

namespace {

using e2e::hasState;
using e2e::runHost;
using e2e::RunResult;
using e2e::TempDir;

std::vector<LocalLeaderboard::Entry> storedTable(const std::string& path) {
    eng::KeyValueStore store;
    store.open(path);
    std::vector<std::string> problems;
    bool unparsable = false;
    const auto entries =
        LocalLeaderboard::parse(store.getStringForKey(LocalLeaderboard::KEY, ""), "leaderboard", problems, unparsable);
    store.close();
    EXPECT_TRUE(problems.empty());
    return entries;
}

/// The number between `prefix` and `suffix` in the first place of the output that has
/// them so; -1 when none.
int loggedNumber(const std::string& out, const std::string& prefix, const std::string& suffix) {
    for (size_t at = out.find(prefix); at != std::string::npos; at = out.find(prefix, at + 1)) {
        const size_t digits = at + prefix.size();
        size_t end = digits;
        while (end < out.size() && out[end] >= '0' && out[end] <= '9') ++end;
        if (end > digits && out.compare(end, suffix.size(), suffix) == 0) return std::stoi(out.substr(digits, end - digits));
    }
    return -1;
}

class LeaderboardSave : public ::testing::Test {
protected:
    // The leaderboard's lines are at info level.
    void SetUp() override { setenv("RUBBLERUN_LOG", "info", 1); }
    void TearDown() override { unsetenv("RUBBLERUN_LOG"); }
};

TEST_F(LeaderboardSave, AGameOverSubmitsTheBestScoreAndTheNextProcessReadsTheTableBack) {
    TempDir dir;
    const std::string save = dir.path() + "/save.db";
    // The scripted player plays; the developer's K ends the run at frame 1500, well into it.
    const std::string input = dir.path() + "/kill.txt";
    std::ofstream(input) << "1500 key down k\n1501 key up k\n";
    const std::string run = "--headless --autoplay --dev-keys --frames 1800 --seed 1 --input " + input + " --save " + save;

    const std::time_t before = std::time(nullptr);
    const RunResult first = runHost(run);
    ASSERT_EQ(first.exitCode, 0) << first.out;
    rapidjson::Document d;
    ASSERT_FALSE(d.Parse(first.summaryLine.c_str()).HasParseError()) << first.out;
    ASSERT_TRUE(hasState(d, "game_over")) << first.out;
    EXPECT_NE(first.out.find("leaderboard: the local table is empty"), std::string::npos) << first.out;
    const int best = loggedNumber(first.out, "leaderboard: ", " entered the local table");
    ASSERT_GT(best, 0) << first.out;

    // In the file: the one score, dated today.
    auto table = storedTable(save);
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].score, best);
    EXPECT_GE(table[0].time, before);
    EXPECT_LE(table[0].time, std::time(nullptr));

    // The next process reads it back when its gameplay scene starts.
    const RunResult next = runHost("--headless --frames 400 --seed 2 --save " + save);
    ASSERT_EQ(next.exitCode, 0) << next.out;
    EXPECT_EQ(loggedNumber(next.out, "leaderboard: 1 local scores, best ", " on 20"), best) << next.out;

    // The same run again reports its best again: the table holds each score once.
    const RunResult again = runHost(run);
    ASSERT_EQ(again.exitCode, 0) << again.out;
    const int entered = loggedNumber(again.out, "leaderboard: ", " entered the local table");
    std::vector<int> scores;
    for (const auto& e : storedTable(save)) scores.push_back(e.score);
    if (entered < 0)
        EXPECT_EQ(scores, std::vector<int>({best}));
    else
        EXPECT_EQ(scores, std::vector<int>({entered, best})) << "only a better best enters";
}

}  // namespace
