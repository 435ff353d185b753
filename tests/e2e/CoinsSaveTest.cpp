// Coins collected in a run reach the save file even when the process ends in
// the middle of the run (no game over to save them), and the next process
// starts from that balance.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "HostProcess.h"
#include "data/Gamedata.h"
#include "io/FileUtils.h"
#include "io/KeyValueStore.h"
#include "state/CoinsInfo.h"
#include "state/GameInfo.h"

namespace {

using e2e::hasState;
using e2e::runHost;
using e2e::RunResult;
using e2e::TempDir;

/// The store key of the coin balance, with the shipped data's save version.
std::string coinsKey() {
    std::string text;
    eng::FileUtils::readFile(std::string(RR_SOURCE_ASSETS) + "/gamedata.json", text);
    Gamedata::getInstance()->initFromText(text);
    return GameInfo::getSaveKey(CoinsInfo::COINS_KEY);
}

/// The balance in the save file at `path`, as the game's store reads it (-1 when absent).
int storedCoins(const std::string& path, const std::string& key) {
    eng::KeyValueStore store;
    store.open(path);
    const int coins = store.getIntegerForKey(key.c_str(), -1);
    store.close();
    return coins;
}

bool parse(const RunResult& r, rapidjson::Document& d) {
    return r.exitCode == 0 && !r.summaryLine.empty() && !d.Parse(r.summaryLine.c_str()).HasParseError();
}

}  // namespace

TEST(CoinsSave, CoinsCollectedInARunThatNeverEndsAreInTheSaveForTheNextProcess) {
    const std::string key = coinsKey();
    ASSERT_NE(key, CoinsInfo::COINS_KEY) << "the shipped data gives a save version";

    // A run in which the scripted player collects coins and never reaches a game over,
    // so nothing but the coins themselves can have saved them. The machine gun breaks
    // many blocks ahead: about one seed in two gives such a run in a minute of play.
    TempDir dir;
    std::string save;
    rapidjson::Document run;
    int before = -1;
    for (long seed = 1; seed <= 10 && save.empty(); ++seed) {
        const std::string path = dir.path() + "/save" + std::to_string(seed) + ".db";
        // The title alone: the balance a fresh save starts a run with (gifts paid at start included).
        RunResult title = runHost("--headless --frames 400 --seed " + std::to_string(seed) + " --save " + path);
        rapidjson::Document t;
        ASSERT_TRUE(parse(title, t)) << title.out;
        RunResult r = runHost("--headless --autoplay --weapon gatline --frames 3600 --seed " + std::to_string(seed) +
                              " --save " + path);
        ASSERT_TRUE(parse(r, run)) << r.out;
        EXPECT_EQ(run["allocs_in_play"].GetInt64(), 0) << "seed " << seed;
        if (run["coins_collected"].GetInt() > 0 && !hasState(run, "game_over")) {
            save = path;
            before = t["coins"].GetInt();
        }
    }
    ASSERT_FALSE(save.empty()) << "no seed of 1..10 collects coins in 3600 frames without a game over";
    const int collected = run["coins_collected"].GetInt();
    EXPECT_STREQ(run["state"].GetString(), "playing");
    EXPECT_EQ(run["coins"].GetInt(), before + collected) << "one coin each";

    // The process has ended in the middle of the run: the file holds every coin.
    EXPECT_EQ(storedCoins(save, key), before + collected);

    // The next process reads the balance back.
    RunResult next = runHost("--headless --frames 400 --seed 9 --save " + save);
    rapidjson::Document d;
    ASSERT_TRUE(parse(next, d)) << next.out;
    EXPECT_EQ(d["coins"].GetInt(), before + collected);
}
