// The shipped data's welcome gift (a persistent coins reward collected at
// start-up) pays on the first launch only: the first process earns it and
// saves it as given, the next one with the same save earns nothing more.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "HostProcess.h"
#include "data/Gamedata.h"
#include "io/FileUtils.h"
#include "io/KeyValueStore.h"
#include "progression/Reward.h"
#include "progression/RewardsData.h"
#include "progression/RewardsManager.h"
#include "state/CoinsInfo.h"
#include "state/GameInfo.h"

namespace {

using e2e::runHost;
using e2e::RunResult;
using e2e::TempDir;

/// Coins paid at every launch by the shipped data's coins rewards: persistent ones, non-persistent ones.
void startUpCoins(int& persistent, int& everyLaunch) {
    std::string text;
    eng::FileUtils::readFile(std::string(RR_SOURCE_ASSETS) + "/gamedata.json", text);
    Gamedata::getInstance()->initFromText(text);
    persistent = everyLaunch = 0;
    for (const Reward* r : Gamedata::getInstance()->getRewardsData()->getRewardsByType(Reward::REWARD_COINS)) {
        const int coins = static_cast<const CoinsReward*>(r)->getCoins();
        (r->isPersistent() ? persistent : everyLaunch) += coins;
    }
}

int earned(const RunResult& r) {
    rapidjson::Document d;
    if (r.exitCode != 0 || d.Parse(r.summaryLine.c_str()).HasParseError() || !d.HasMember("coins_earned")) return -1;
    return d["coins_earned"].GetInt();
}

}  // namespace

TEST(WelcomeGift, PaysOnTheFirstLaunchOnlyAndIsSavedAsGiven) {
    int persistent = 0, everyLaunch = 0;
    startUpCoins(persistent, everyLaunch);
    ASSERT_GT(persistent, 0) << "the shipped data has a welcome gift";

    TempDir dir;
    const std::string save = dir.path() + "/save.db";
    const RunResult first = runHost("--headless --frames 400 --seed 1 --save " + save);
    ASSERT_EQ(0, first.exitCode) << first.out;
    EXPECT_EQ(persistent + everyLaunch, earned(first)) << first.summaryLine;

    const RunResult second = runHost("--headless --frames 400 --seed 1 --save " + save);
    ASSERT_EQ(0, second.exitCode) << second.out;
    EXPECT_EQ(everyLaunch, earned(second)) << second.summaryLine;

    eng::KeyValueStore store;
    store.open(save);
    EXPECT_EQ(persistent + 2 * everyLaunch,
              store.getIntegerForKey(GameInfo::getSaveKey(CoinsInfo::COINS_KEY).c_str(), -1));
    EXPECT_NE("", store.getStringForKey(RewardsManager::REWARD_KEY, ""));
    store.close();
}
