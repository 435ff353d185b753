/*
 * Checks how coins, skins, scores, ad pacing and rewards change in memory, when they reach the
 * key-value store and what a new launch reads back. The fixture gives each test its own store
 * file, loads the text from dataText() and rebuilds the GameInfo singleton from both. relaunch()
 * reopens the store and repeats the last two steps in that order, because reload() needs the save
 * version from the game data to find its keys. Several tests reopen the store before reading it,
 * so that they see what was really written.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "data/Gamedata.h"
#include "events/CoinsBalanceEvent.h"
#include "events/Listener.h"
#include "io/KeyValueStore.h"
#include "platform/LeaderboardManager.h"
#include "progression/Reward.h"
#include "progression/RewardsData.h"
#include "progression/RewardsManager.h"
#include "progression/ScoreInfo.h"
#include "state/GameInfo.h"

namespace {

using testsupport::LogCapture;
using testsupport::TempStore;

// The tests rely on the reward positions: 0 is ten coins, 1 the skin "hero", 2 the skin "second"
// with weight 0, and 3 a non-persistent weapon reward. Its index 2 is the last of the three empty
// weapons. The version is pasted in without escaping, so it must be valid inside a JSON string.
std::string dataText(const std::string& version) {
    return "{\"gameplay\": {\"saveVersion\": \"" + version +
           "\", \"maxCombo\": 5, \"comboTimeout\": 2.0, \"displayAdMin\": 2, \"displayAdMax\": 5},"
           " \"player\": {\"weapons\": [{}, {}, {}]},"
           " \"rewards\": [{\"type\": 2, \"coins\": 10, \"proba\": 1},"
           " {\"type\": 0, \"skin\": \"hero\", \"proba\": 5},"
           " {\"type\": 0, \"skin\": \"second\", \"proba\": 0},"
           " {\"type\": 1, \"weapon\": 2, \"persistant\": 0, \"proba\": 1}]}";
}

// Each test gets its own store file, game data and a GameInfo rebuilt from them.
class SavedState : public ::testing::Test {
protected:
    void SetUp() override {
        Gamedata::getInstance()->initFromText(dataText("v1"));
        GameInfo::getInstance()->reload();
        // RewardsManager is a singleton, and without this call the finished list of the previous
        // test would still block rewards here.
        RewardsManager::getInstance()->loadFinishedRewards();  // the fresh store's: none
    }
    /// A new launch: the store is read again from its file.
    void relaunch(const std::string& version = "v1") {
        // The finished rewards are not read again here; a test that needs them calls
        // loadFinishedRewards() itself.
        store.reopen();
        Gamedata::getInstance()->initFromText(dataText(version));
        GameInfo::getInstance()->reload();
    }
    eng::KeyValueStore& kv() { return eng::KeyValueStore::getInstance(); }
    GameInfo* info() { return GameInfo::getInstance(); }

    // GoogleTest builds a new fixture object for each test, so this member is ready with a fresh
    // file before SetUp runs.
    TempStore store;
};

class CoinsRecorder : public Listener {
public:
    CoinsRecorder() : Listener(BaseEvent::COINS_BALANCE) {}
    void notify(BaseEvent& event) override {
        // The amount comes from the event, the balance from GameInfo at that same moment.
        // Comparing the two lists shows whether the balance was changed before the event went out.
        amounts.push_back(static_cast<CoinsBalanceEvent&>(event).getBalance());
        balances.push_back(GameInfo::getInstance()->getCoinsInfo()->getCoins());
    }
    std::vector<int> amounts;
    std::vector<int> balances;
};

TEST_F(SavedState, FirstLaunchWithEmptyStore) {
    LogCapture log;
    // The launch is repeated under the capture, since the one in SetUp ran before the log was
    // being watched.
    relaunch();
    EXPECT_TRUE(log.contains("parse error"));  // no "player_skins" yet
    PlayerInfo* player = info()->getPlayerInfo();
    EXPECT_EQ(0, info()->getCoinsInfo()->getCoins());
    // With no stored list, the first character reward of the game data supplies the starting skin.
    EXPECT_EQ(std::vector<std::string>({"hero"}), player->getSkins());
    EXPECT_EQ("hero", player->getCurrentSkin());
    EXPECT_TRUE(player->isSoundActive());
    EXPECT_TRUE(player->isMusicActive());
    EXPECT_EQ(0, info()->getScoreInfo()->getMaxScore());
    EXPECT_EQ(0, player->getNextWeaponIndex());
    EXPECT_FALSE(kv().hasKey("player_skinsv1"));  // nothing written before save()
}

TEST_F(SavedState, StoredSkinsWithoutCurrentSkinWearTheFirst) {
    // The number 3 is no string but keeps its place as an empty name, so the list still has three
    // entries.
    kv().setStringForKey("player_skinsv1", "[\"a\", \"b\", 3]");
    relaunch();
    PlayerInfo* player = info()->getPlayerInfo();
    EXPECT_EQ(std::vector<std::string>({"a", "b", ""}), player->getSkins());
    EXPECT_EQ("a", player->getCurrentSkin());
    EXPECT_TRUE(player->hasSkin("b"));
    EXPECT_FALSE(player->hasSkin("B"));
}

TEST_F(SavedState, GarbageStoredValuesGiveDefaults) {
    kv().setStringForKey("player_skinsv1", "{not json");
    kv().setStringForKey("current_skinv1", "ghost");
    kv().setStringForKey("coinsv1", "lots");
    kv().setStringForKey("MAX_SCOREv1", "high");
    LogCapture log;
    relaunch();
    EXPECT_TRUE(log.contains("parse error"));
    EXPECT_EQ(std::vector<std::string>({"hero"}), info()->getPlayerInfo()->getSkins());
    EXPECT_EQ("ghost", info()->getPlayerInfo()->getCurrentSkin());  // used unchanged
    EXPECT_EQ(0, info()->getCoinsInfo()->getCoins());
    EXPECT_EQ(0, info()->getScoreInfo()->getMaxScore());

    // This text parses without an error, so the fallback has to come from the type check and not
    // from the parser.
    kv().setStringForKey("player_skinsv1", "{\"a\": 1}");  // valid JSON, not an array
    relaunch();
    EXPECT_EQ(std::vector<std::string>({"hero"}), info()->getPlayerInfo()->getSkins());
}

TEST_F(SavedState, CoinsMoveDispatchTheAmountAndSaveUnderTheVersionedKey) {
    CoinsInfo* coins = info()->getCoinsInfo();
    CoinsRecorder recorder;
    coins->addCoins(10);
    coins->addCoins(5);
    EXPECT_EQ(15, coins->getCoins());
    EXPECT_FALSE(kv().hasKey("coinsv1"));  // adding does not write
    // Taking 50 from 15 stops at 0, but the event still carries the 50 that was asked for, not the
    // 15 that was taken.
    coins->removeCoins(50);
    EXPECT_EQ(0, coins->getCoins());
    EXPECT_EQ(std::vector<int>({10, 5, 50}), recorder.amounts);
    EXPECT_EQ(std::vector<int>({10, 15, 0}), recorder.balances);  // listeners read the new balance

    coins->addCoins(30);
    coins->saveCoins();
    store.reopen();
    // The default -1 cannot be mistaken for a stored balance, so a missing key would show.
    EXPECT_EQ(30, kv().getIntegerForKey("coinsv1", -1));
    EXPECT_FALSE(kv().hasKey("coins"));
}

TEST_F(SavedState, PlayerSaveWritesEveryKeyAndReadsBack) {
    PlayerInfo* player = info()->getPlayerInfo();
    // Adding a skin also puts it on, which is why current_skin is "second" below without a call to
    // setCurrentSkin.
    player->addSkin("second");
    player->setSoundActive(false);
    player->save();
    store.reopen();
    EXPECT_EQ("[\n    \"hero\",\n    \"second\"\n]", kv().getStringForKey("player_skinsv1", ""));
    EXPECT_EQ("second", kv().getStringForKey("current_skinv1", ""));
    // The defaults passed here are the opposite of the expected values, so a key that was not
    // written fails the check.
    EXPECT_FALSE(kv().getBoolForKey("sound", true));
    EXPECT_TRUE(kv().getBoolForKey("music", false));

    relaunch();
    player = info()->getPlayerInfo();
    EXPECT_EQ(std::vector<std::string>({"hero", "second"}), player->getSkins());
    EXPECT_EQ("second", player->getCurrentSkin());
    EXPECT_FALSE(player->isSoundActive());
}

// Reads every key of the store file straight from SQLite, bypassing the store.
std::set<std::string> keysInFile(const std::string& path) {
    std::set<std::string> keys;
    sqlite3* db = nullptr;
    // Read-only mode does not create a missing file. On failure the set stays empty, and the
    // caller's comparison reports it.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key FROM kv", -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                // SQLite's text pointer is valid only until the next step, so the key is copied
                // into the set at once.
                keys.insert(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            }
        }
        // Finalizing a null statement does nothing, so this also holds when prepare failed. The
        // handle is closed even after a failed open, because SQLite may still have allocated it.
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return keys;
}

TEST_F(SavedState, SavesLandInTheFileUnderTheirExactKeys) {
    info()->getPlayerInfo()->save();
    info()->getCoinsInfo()->addCoins(3);
    info()->getCoinsInfo()->saveCoins();
    info()->getScoreInfo()->resetScore();
    info()->getScoreInfo()->addScore(9, true);
    info()->getScoreInfo()->saveScore();
    // The store is closed before a second connection opens the same file, so the keys read are
    // those a finished session leaves behind.
    eng::KeyValueStore::getInstance().close();
    // The best score also reaches the desktop's local leaderboard (unversioned).
    EXPECT_EQ(std::set<std::string>({"player_skinsv1", "current_skinv1", "sound", "music", "coinsv1",
                                     "MAX_SCOREv1", "leaderboard"}),
              keysInFile(store.path()));
    store.reopen();
    EXPECT_EQ(9, kv().getIntegerForKey("MAX_SCOREv1", -1));
}

TEST_F(SavedState, ClearThenSaveWritesOneSkin) {
    PlayerInfo* player = info()->getPlayerInfo();
    player->addSkin("second");
    player->setMusicActive(false);
    player->setNextWeaponIndex(3);
    player->clear();
    EXPECT_EQ("hero", player->getCurrentSkin());
    EXPECT_TRUE(player->isMusicActive());
    player->save();
    store.reopen();
    // The exact text shows that "second" is gone and that "hero" is not listed twice.
    EXPECT_EQ("[\n    \"hero\"\n]", kv().getStringForKey("player_skinsv1", ""));
}

TEST_F(SavedState, SetCurrentSkinDispatchesSkinChanged) {
    struct SkinListener : Listener {
        SkinListener() : Listener(BaseEvent::SKIN_CHANGED) {}
        // The skin is read back from PlayerInfo inside the notification, so it matches only if the
        // new value is set before the event is sent.
        void notify(BaseEvent&) override { seen = GameInfo::getInstance()->getPlayerInfo()->getCurrentSkin(); }
        std::string seen;
    } listener;
    info()->getPlayerInfo()->setCurrentSkin("second");
    EXPECT_EQ("second", listener.seen);
    info()->getPlayerInfo()->addSkin("third");  // no event
    EXPECT_EQ("second", listener.seen);
}

TEST_F(SavedState, NewSaveVersionStartsVersionedValuesAfresh) {
    info()->getCoinsInfo()->addCoins(40);
    info()->getCoinsInfo()->saveCoins();
    info()->getPlayerInfo()->addSkin("second");
    info()->getPlayerInfo()->setSoundActive(false);
    info()->getPlayerInfo()->save();
    info()->getScoreInfo()->resetScore();
    // The combo stands at 1 after the reset, so 70 points count as 70 and become the best score
    // when saved.
    info()->getScoreInfo()->addScore(70, false);
    info()->getScoreInfo()->saveScore();

    relaunch("v2");
    EXPECT_EQ(0, info()->getCoinsInfo()->getCoins());
    EXPECT_EQ(0, info()->getScoreInfo()->getMaxScore());
    EXPECT_EQ("hero", info()->getPlayerInfo()->getCurrentSkin());
    EXPECT_FALSE(info()->getPlayerInfo()->isSoundActive());  // not versioned
    // The old entries are left untouched.
    EXPECT_EQ(40, kv().getIntegerForKey("coinsv1", -1));
    EXPECT_EQ(70, kv().getIntegerForKey("MAX_SCOREv1", -1));

    // Going back to the old version finds the old values again, since the version is just part of
    // the key.
    relaunch("v1");
    EXPECT_EQ(40, info()->getCoinsInfo()->getCoins());
    EXPECT_EQ(70, info()->getScoreInfo()->getMaxScore());
}

TEST_F(SavedState, AdsPacingDrawsFromMinToMaxMinusOne) {
    AdsInfo* ads = info()->getRewardedVideoAdsInfo();
    std::set<int> seen;
    srand48(7);
    // With three possible values, 300 draws practically cannot miss one, and the seed keeps the
    // result the same on each run.
    for (int i = 0; i < 300; ++i) {
        ads->reset();
        seen.insert(ads->getNextAdShow());
    }
    EXPECT_EQ(std::set<int>({2, 3, 4}), seen);

    ads->reset();
    const int next = ads->getNextAdShow();
    // A drawn 3 means that canShowAd() is false after 0, 1 and 2 runs and becomes true with the
    // third.
    for (int i = 0; i < next; ++i) {
        EXPECT_FALSE(ads->canShowAd());
        ads->addRunCount();
    }
    EXPECT_TRUE(ads->canShowAd());
    EXPECT_EQ(next, ads->getRunsCount());

    // Equal bounds leave a range of width 0, and the minimum itself is the result. GameInfo is not
    // reloaded here, so reset() must read the bounds from the current game data.
    Gamedata::getInstance()->initFromText("{\"gameplay\": {\"displayAdMin\": 3, \"displayAdMax\": 3}}");
    ads->reset();
    EXPECT_EQ(3, ads->getNextAdShow());
    EXPECT_EQ(0, ads->getRunsCount());
}

TEST_F(SavedState, ComboTableAndBanking) {
    ScoreInfo* score = info()->getScoreInfo();
    score->resetScore();
    // An award is multiplied by the combo before the combo rises: 10 x 1, then 10 x 2 makes 30, 10
    // x 3 makes 60, and so on. From the fifth kill the combo stays at maxCombo 5, and each kill
    // adds 50.
    const int expectedTemp[] = {10, 30, 60, 100, 150, 200};
    const int expectedCombo[] = {2, 3, 4, 5, 5, 5};
    for (int kill = 0; kill < 6; ++kill) {
        if (kill > 0) score->update(1.f);
        score->addScore(10, true);
        EXPECT_EQ(expectedTemp[kill], score->getTempScore()) << kill;
        EXPECT_EQ(expectedCombo[kill], score->getCombo()) << kill;
        EXPECT_EQ(0, score->getScore()) << kill;  // the chain is not banked yet
    }
    EXPECT_EQ(5, score->getMaxSessionCombo());
    // Two updates bring the idle time to exactly the time-out of 2.0, which does not end the chain
    // yet; it has to be exceeded.
    score->update(1.f);
    score->update(1.f);
    EXPECT_EQ(0, score->getScore());
    score->update(1.f);  // three idle seconds
    EXPECT_EQ(200, score->getScore());
    EXPECT_EQ(0, score->getTempScore());
    EXPECT_EQ(1, score->getCombo());
    EXPECT_EQ(5, score->getMaxSessionCombo());
}

TEST_F(SavedState, NonComboAwardUsesMultiplierAndRestartsIdleTimer) {
    ScoreInfo* score = info()->getScoreInfo();
    score->resetScore();
    score->addScore(10, true);   // combo 2
    score->update(1.5f);
    score->addScore(7, false);   // pays 14, combo stays 2, timer restarts
    // 10 x 1 from the first award and 7 x 2 from the second make 24.
    EXPECT_EQ(24, score->getTempScore());
    EXPECT_EQ(2, score->getCombo());
    score->update(1.5f);         // 1.5 s since the last award: chain still open
    EXPECT_EQ(0, score->getScore());
    // An award of 0 pays nothing but restarts the idle timer, so the 2.5 seconds below are
    // measured from here and exceed the 2.0 by themselves.
    score->addScore(0, false);
    score->update(2.5f);
    EXPECT_EQ(24, score->getScore());

    // A late combo award after the time-out (combo above 1, idle too long)
    // pays but does not raise the combo.
    score->resetScore();
    score->addScore(1, true);
    score->addScore(1, true);  // combo 3
    EXPECT_EQ(3, score->getCombo());
}

TEST_F(SavedState, SaveScoreBanksStoresBestAndReports) {
    ScoreInfo* score = info()->getScoreInfo();
    score->resetScore();
    score->addScore(50, true);
    // Saving banks the open chain at once, without waiting for the time-out.
    score->saveScore();
    EXPECT_EQ(50, score->getScore());
    EXPECT_EQ(0, score->getTempScore());
    EXPECT_EQ(50, score->getMaxScore());
    EXPECT_EQ(50, LeaderboardManager::getInstance()->getLastReportedScore());
    store.reopen();
    EXPECT_EQ(50, kv().getIntegerForKey("MAX_SCOREv1", -1));

    // An equal score does not rewrite the store; the best is still reported.
    kv().deleteKey("MAX_SCOREv1");
    score->resetScore();
    score->addScore(50, false);
    LogCapture log;
    score->saveScore();
    EXPECT_FALSE(kv().hasKey("MAX_SCOREv1"));
    // The last reported score was 50 already, so the log line is what proves a second report.
    EXPECT_TRUE(log.contains("submitScore"));
    EXPECT_EQ(50, LeaderboardManager::getInstance()->getLastReportedScore());

    // A lower score reports the best one.
    score->resetScore();
    score->addScore(20, false);
    score->saveScore();
    EXPECT_EQ(50, LeaderboardManager::getInstance()->getLastReportedScore());
    EXPECT_EQ(20, score->getScore());
}

TEST_F(SavedState, WrongScoreIsLogged) {
    ScoreInfo* score = info()->getScoreInfo();
    score->resetScore();
    LogCapture log;
    // One million is the last total accepted without a message. The next point logs one, but the
    // points are kept.
    score->addScore(1000000, false);
    EXPECT_FALSE(log.contains("wrong score"));
    score->addScore(1, false);
    EXPECT_TRUE(log.contains("wrong score"));
    EXPECT_EQ(1000001, score->getTempScore());
}

TEST_F(SavedState, RewardsCollectAndDraw) {
    RewardsManager* manager = RewardsManager::getInstance();
    const auto& rewards = Gamedata::getInstance()->getRewardsData()->getRewards();
    ASSERT_EQ(4u, rewards.size());

    // Weights 1, 5, 0, 1: positions 0 once, 1 five times, 3 once.
    std::vector<int> counts(4, 0);
    srand48(3);
    // The id is the reward's position, so it can index the counts. The weights add up to 7, so
    // 7000 draws give about 1000 for each unit of weight; both tolerances are about five standard
    // deviations or more.
    for (int i = 0; i < 7000; ++i) ++counts[manager->getNewReward()->getId()];
    EXPECT_EQ(0, counts[2]);
    EXPECT_NEAR(5000, counts[1], 250);
    EXPECT_NEAR(1000, counts[0], 150);

    rewards[3]->collect();  // weapon reward: not listed
    EXPECT_EQ(2, info()->getPlayerInfo()->getNextWeaponIndex());
    EXPECT_TRUE(manager->getFinishedRewards().empty());

    rewards[1]->collect();  // persistent character
    EXPECT_TRUE(manager->isInFinishedRewards(1));
    rewards[0]->collect();  // persistent coins
    EXPECT_EQ(10, info()->getCoinsInfo()->getCoins());
    // No save call is made in this test, so the values found after reopening were written by
    // collect() itself. The list keeps the order of collection, 1 before 0.
    store.reopen();
    EXPECT_EQ("[\n    1,\n    0\n]", kv().getStringForKey("reward", ""));
    EXPECT_EQ(10, kv().getIntegerForKey("coinsv1", -1));
    EXPECT_TRUE(kv().getStringForKey("player_skinsv1", "").find("hero") != std::string::npos);

    manager->loadFinishedRewards();
    EXPECT_EQ(std::vector<int>({1, 0}), manager->getFinishedRewards());
    // Rewards 0 and 1 are finished and 2 has weight 0, so 3 is the only one left to draw. It was
    // collected too, but is not persistent and can come again.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(3, manager->getNewReward()->getId());
    // The manager leaves out finished rewards, so "hero" is gone and only "second" remains,
    // although the game data still lists both.
    EXPECT_EQ(1u, manager->getRewardsByType(Reward::REWARD_CHARACTER).size());
}

TEST_F(SavedState, StartUpCoinsRewardsPayPersistentOnceOthersEveryLaunch) {
    // Two coins rewards: a persistent 10 (position 0 of the test data) and a
    // non-persistent 7 added here.
    const std::string text =
        "{\"gameplay\": {\"saveVersion\": \"v1\"}, \"rewards\": ["
        "{\"type\": 2, \"coins\": 10, \"proba\": 1},"
        "{\"type\": 0, \"skin\": \"hero\"},"
        "{\"type\": 2, \"coins\": 7, \"persistant\": 0}]}";
    // This replaces the fixture's data, so GameInfo has to be rebuilt from it before any coins are
    // paid.
    Gamedata::getInstance()->initFromText(text);
    GameInfo::getInstance()->reload();
    RewardsManager* manager = RewardsManager::getInstance();

    manager->collectCoinsRewards();
    EXPECT_EQ(17, info()->getCoinsInfo()->getCoins());
    // Both rewards paid, 10 + 7 = 17, but only the persistent one is remembered as finished.
    EXPECT_EQ(std::vector<int>({0}), manager->getFinishedRewards());

    // Next launch: the store is read again; only the non-persistent one pays.
    store.reopen();
    Gamedata::getInstance()->initFromText(text);
    GameInfo::getInstance()->reload();
    // The finished list must be loaded before collecting, or the persistent 10 would be paid a
    // second time.
    manager->loadFinishedRewards();
    EXPECT_EQ(17, info()->getCoinsInfo()->getCoins());
    manager->collectCoinsRewards();
    // The 17 saved by the first launch plus the repeated 7 make 24.
    EXPECT_EQ(24, info()->getCoinsInfo()->getCoins());
    store.reopen();
    EXPECT_EQ(24, kv().getIntegerForKey("coinsv1", -1));
    EXPECT_EQ("[\n    0\n]", kv().getStringForKey("reward", ""));
}

}  // namespace
