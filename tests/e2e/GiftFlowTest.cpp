// An input file drives the binary from the title through a run to the game over,
// opens the gift offered there, smashes the reward scene's wall and goes back to
// the title; the next process reads the gift given and its cost paid.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "HostProcess.h"
#include "io/KeyValueStore.h"

namespace {

using e2e::hasState;
using e2e::runHost;
using e2e::TempDir;

// Design units, origin lower left; the positions are those of the screens' layout on the
// 1280 x 800 design resolution.
constexpr const char* kGiftRun = R"(# fresh save: the welcome gift pays for one gift
500 touch began 0 640 400
501 touch ended 0 640 400
560 touch began 0 640 400
561 touch ended 0 640 400
760 key down k
761 key up k
# the gift offer's button, right of its text
900 touch began 1 917 540
901 touch ended 1 917 540
# the wall of crates
960 touch began 2 640 400
961 touch ended 2 640 400
# skip, once the gift has shown
1080 touch began 3 640 50
1081 touch ended 3 640 50
# start
1140 touch began 4 750 60
1141 touch ended 4 750 60
)";

int field(const rapidjson::Document& d, const char* name) { return d.HasMember(name) ? d[name].GetInt() : -1; }

TEST(GiftFlow, TitleRunGameOverGiftRewardSceneAndBackToTheTitle) {
    TempDir dir;
    const std::string input = dir.path() + "/gift.input";
    std::ofstream(input) << kGiftRun;
    const std::string save = dir.path() + "/save.db";
    const auto r = runHost("--headless --frames 1300 --seed 5 --dev-keys --input " + input + " --save " + save);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    rapidjson::Document d;
    ASSERT_FALSE(d.Parse(r.summaryLine.c_str()).HasParseError()) << r.out;
    EXPECT_TRUE(hasState(d, "playing"));
    EXPECT_TRUE(hasState(d, "game_over"));
    EXPECT_STREQ(d["state"].GetString(), "title");
    EXPECT_EQ(field(d, "runs"), 1);
    EXPECT_EQ(field(d, "gift_offers"), 1);
    EXPECT_EQ(field(d, "reward_scenes"), 1);
    EXPECT_EQ(field(d, "gifts_given"), 1);
    // The welcome gift's 300 coins, less one gift's cost (the run picked up none).
    EXPECT_EQ(field(d, "coins"), 100 + field(d, "coins_collected"));

    // What the next process finds: the balance after the gift, and the gift listed once
    // given (a skin) or the next run's weapon (not saved).
    eng::KeyValueStore store;
    store.open(save);
    EXPECT_EQ(store.getIntegerForKey("coinsv1", -1), field(d, "coins"));
    const std::string finished = store.getStringForKey("reward", "");
    EXPECT_NE(finished.find('7'), std::string::npos) << finished;  // the welcome gift
}

}  // namespace
