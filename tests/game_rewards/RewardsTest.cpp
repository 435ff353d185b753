// Gifts and rewarded videos: the weighted draw, claims that charge and give in
// one store transaction, persistent gifts given once for good, videos paid and
// saved at once, the stored list of finished gifts read forgivingly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../game_data/TestSupport.h"
#include "app/RunStats.h"
#include "data/Gamedata.h"
#include "io/KeyValueStore.h"
#include "platform/AdsManager.h"
#include "progression/Reward.h"
#include "progression/RewardsData.h"
#include "progression/RewardsManager.h"
#include "state/GameInfo.h"

namespace {

using testsupport::LogCapture;
using testsupport::TempStore;

// Ids are positions in the array: the element of kind 7 at position 1 is no reward.
// "hero" is the first character, which every player owns from the start.
const char* const kData =
    "{\"gameplay\": {\"saveVersion\": \"v1\", \"rewardCost\": 100, \"videoReward\": 25},"
    " \"player\": {\"weapons\": [{\"name\": \"pistol\"}, {\"name\": \"rifle\"}]},"
    " \"rewards\": ["
    "  {\"type\": 0, \"skin\": \"hero\", \"proba\": 0},"
    "  {\"type\": 7, \"proba\": 50},"
    "  {\"type\": 0, \"skin\": \"ninja\", \"proba\": 5},"
    "  {\"type\": 2, \"coins\": 30, \"persistant\": 0, \"proba\": 1},"
    "  {\"type\": 1, \"weapon\": 1, \"asset\": \"rifle.png\", \"persistant\": 0, \"proba\": 2},"
    "  {\"type\": 2, \"coins\": 50, \"proba\": 3},"
    "  {\"type\": 1, \"weapon\": 2, \"proba\": 0},"
    "  {\"type\": 1, \"proba\": 0}"
    "]}";
// Position 1 is left out because its element makes no reward, and the ids after it are not moved
// up.
enum { HERO = 0, NINJA = 2, COINS_30 = 3, RIFLE = 4, COINS_50 = 5, NO_SUCH_WEAPON = 6, NO_WEAPON_KEY = 7 };

/// Plays no video; records what it was asked to play.
class RecordingAds : public AdsManager::Backend {
public:
    // The vector is borrowed, so the backend has to be removed before the test's own vector goes
    // out of scope.
    explicit RecordingAds(std::vector<std::string>* shown) : shown_(shown) {}
    bool isVideoAvailable() const override { return true; }
    void showVideo(const std::string& placement) override { shown_->push_back(placement); }

private:
    std::vector<std::string>* shown_;
};

// Each test starts with a launch on a temporary store. The game state, the reward list and the ads
// manager are singletons, so launch rebuilds them from the store and the data instead of counting
// on what an earlier test left.
class Rewards : public ::testing::Test {
protected:
    void SetUp() override { launch(); }
    void TearDown() override {
        // The hook is given a pointer to a local of the test, which a failed assertion can leave
        // installed.
        kv().setWriteHook(nullptr);
        AdsManager::getInstance()->setCompletionCallback(nullptr);
    }
    /// A launch: the store read again from its file, the data loaded, the state and the finished list rebuilt.
    void launch(const char* data = kData) {
        // The order matters: the state and the finished list are read from the store just
        // reopened, and the save version that ends some of the keys comes from the data.
        store.reopen();
        Gamedata::getInstance()->initFromText(data);
        GameInfo::getInstance()->reload();
        manager->loadFinishedRewards();
    }
    // Returns null for an id without a reward, such as 1. Tests look a reward up again after a
    // launch, because the data it belongs to has been loaded anew.
    Reward* reward(int id) {
        for (Reward* r : Gamedata::getInstance()->getRewardsData()->getRewards())
            if (r->getId() == id) return r;
        return nullptr;
    }
    /// Sets and saves the balance.
    void giveCoins(int amount) {
        CoinsInfo* coins = GameInfo::getInstance()->getCoinsInfo();
        // The amount is added to the balance already held: with 20 coins left, giveCoins(100)
        // makes 120.
        coins->addCoins(amount);
        coins->saveCoins();
    }
    int coins() const { return GameInfo::getInstance()->getCoinsInfo()->getCoins(); }
    eng::KeyValueStore& kv() { return eng::KeyValueStore::getInstance(); }
    // Reads the store and not the game state, so a test can tell a saved balance from one held
    // only in memory.
    int storedCoins() { return kv().getIntegerForKey("coinsv1", 0); }
    std::string storedSkins() { return kv().getStringForKey("player_skinsv1", ""); }

    TempStore store;
    LogCapture log;
    RewardsManager* manager = RewardsManager::getInstance();
};

TEST_F(Rewards, RecordsGetTheirArrayPositionAsIdAndUnknownKindsAreSkipped) {
    std::vector<int> ids;
    for (const Reward* r : Gamedata::getInstance()->getRewardsData()->getRewards()) ids.push_back(r->getId());
    EXPECT_EQ(ids, std::vector<int>({HERO, NINJA, COINS_30, RIFLE, COINS_50, NO_SUCH_WEAPON, NO_WEAPON_KEY}));
    EXPECT_TRUE(reward(NINJA)->isPersistent()) << "a missing \"persistant\" counts as persistent";
    EXPECT_FALSE(reward(COINS_30)->isPersistent());
    // A weapon gift that names no weapon gets the index -1, which no weapon has.
    EXPECT_EQ(-1, static_cast<WeaponReward*>(reward(NO_WEAPON_KEY))->getWeaponIndex());
}

// The draw gives exactly what a list holding each unfinished reward's position
// "proba" times would give for the same random numbers.
TEST_F(Rewards, DrawMatchesTheListOfPositionsEnteredByWeight) {
    giveCoins(100);
    for (int round = 0; round < 2; ++round) {
        // Built the plain way, this list has 11 entries in the first round: ninja 5, the 30 coins
        // 1, rifle 2, the 50 coins 3. Remainders 0 to 4 draw the ninja, 5 the 30 coins, 6 and 7
        // the rifle, and 8 to 10 the 50 coins. With the ninja finished, 6 entries remain.
        std::vector<const Reward*> list;
        for (const Reward* r : Gamedata::getInstance()->getRewardsData()->getRewards()) {
            if (manager->isInFinishedRewards(r->getId())) continue;
            for (int i = 0; i < r->getProba(); ++i) list.push_back(r);
        }
        ASSERT_FALSE(list.empty());
        std::vector<const Reward*> expected, drawn;
        srand48(11 + round);
        for (int i = 0; i < 400; ++i) expected.push_back(list[static_cast<unsigned long>(lrand48()) % list.size()]);
        // The same seed again makes lrand48 repeat its numbers. The two lists can only agree if
        // getNewReward takes exactly one number per draw and reduces it by the sum of the weights.
        srand48(11 + round);
        for (int i = 0; i < 400; ++i) drawn.push_back(manager->getNewReward());
        EXPECT_EQ(expected, drawn) << "round " << round;
        for (const Reward* r : drawn) EXPECT_GT(r->getProba(), 0) << "a weight of 0 is never drawn";

        // The second round: the ninja given, the list loses its five entries.
        if (round == 0) {
            ASSERT_TRUE(manager->claimGift(reward(NINJA), 100));
        }
    }
}

TEST_F(Rewards, APersistentGiftIsGivenOnceAndNeverDrawnAgainAfterARestart) {
    giveCoins(250);
    ASSERT_TRUE(manager->claimGift(reward(NINJA), 100));
    EXPECT_EQ(150, coins());
    EXPECT_EQ("ninja", GameInfo::getInstance()->getPlayerInfo()->getCurrentSkin());
    // A refused claim must not charge either, so the balance stays at 150.
    EXPECT_FALSE(manager->claimGift(reward(NINJA), 100)) << "the same gift claimed twice";
    EXPECT_EQ(150, coins());

    // From here on, the list, the balance and the skin can only come from the store.
    launch();
    EXPECT_EQ(std::vector<int>({NINJA}), manager->getFinishedRewards());
    EXPECT_EQ(150, coins());
    EXPECT_TRUE(GameInfo::getInstance()->getPlayerInfo()->hasSkin("ninja"));
    srand48(5);
    for (int i = 0; i < 300; ++i) EXPECT_NE(NINJA, manager->getNewReward()->getId());
    EXPECT_FALSE(manager->claimGift(reward(NINJA), 100));

    // Everything drawable finished: no gift at all.
    launch("{\"gameplay\": {\"saveVersion\": \"v1\"}, \"rewards\": [{\"type\": 0, \"skin\": \"a\", \"proba\": 1},"
           " {\"type\": 2, \"coins\": 5, \"proba\": 4}]}");
    // The stored list still holds id 2, which names nothing in the new data. Neither gift has a
    // "persistant" member, so both count as persistent and are listed once claimed; with no weight
    // left to draw from, the result is null.
    ASSERT_TRUE(manager->claimGift(reward(0), 100));
    ASSERT_TRUE(manager->claimGift(reward(1), 0));
    EXPECT_EQ(nullptr, manager->getNewReward());
}

TEST_F(Rewards, ANonPersistentCoinsGiftPaysAtEveryClaimAndIsNeverListed) {
    // Taken before giveCoins, so the last check also shows that coins added there are not counted
    // as earned: 60 from two gifts, not 70.
    const int earned = RunStats::get().coinsEarned;
    giveCoins(10);
    EXPECT_TRUE(manager->claimGift(reward(COINS_30), 0));
    EXPECT_TRUE(manager->claimGift(reward(COINS_30), -5)) << "a negative cost charges nothing";
    EXPECT_EQ(70, coins());
    EXPECT_EQ(70, storedCoins());
    EXPECT_TRUE(manager->getFinishedRewards().empty());
    EXPECT_EQ(earned + 60, RunStats::get().coinsEarned);
}

TEST_F(Rewards, RefusedClaimsChangeNothing) {
    giveCoins(150);
    // Claimed for nothing, so that one case below can ask for a gift already given while the
    // balance stays at 150.
    ASSERT_TRUE(manager->claimGift(reward(NINJA), 0));
    struct Case {
        Reward* reward;
        int cost;
        const char* logged;
    };
    const Case cases[] = {
        {nullptr, 10, "without a reward"},
        {reward(COINS_50), 151, "costs 151 coins, the balance holds 150"},
        {reward(NINJA), 0, "already given"},
    };
    for (const Case& c : cases) {
        const std::string stored = kv().getStringForKey("reward", "");
        EXPECT_FALSE(manager->claimGift(c.reward, c.cost)) << c.logged;
        EXPECT_EQ(150, coins());
        EXPECT_EQ(150, storedCoins());
        EXPECT_EQ(stored, kv().getStringForKey("reward", ""));
        EXPECT_TRUE(log.contains(c.logged)) << c.logged;
    }
}

// A store that fails at one step of the claim (any write, or the commit) keeps
// the old balance, finished list and skins whole; otherwise all of the new ones.
TEST_F(Rewards, AClaimReachesTheStoreWholeOrNotAtAll) {
    // Counts the calls of the write hook and names the one that is to fail. The count starts at 0,
    // so a failAt of -1 matches no step and lets everything through.
    struct Injector {
        int step = 0;
        int failAt = -1;
    } injector;
    // Captures nothing, so it can be passed as a plain function pointer; its state arrives through
    // the user pointer. Returning false makes that step fail.
    auto hook = [](const char*, const char*, void* user) {
        auto* in = static_cast<Injector*>(user);
        return in->step++ != in->failAt;
    };
    // The old state, all of it stored.
    giveCoins(120);
    // Writes the empty list, and the next line the skins, so that both keys hold text which can be
    // compared exactly later on.
    manager->clearFinishedRewards();
    GameInfo::getInstance()->getPlayerInfo()->save();
    const std::string oldSkins = storedSkins();
    const std::string oldList = kv().getStringForKey("reward", "");

    // How many steps a claim takes, and what it stores when none fails: one transaction.
    const unsigned long commits = kv().getCommitCount();
    // The first claim runs without a failure, only to learn how many steps there are. The loop
    // below then fails each of them in turn.
    kv().setWriteHook(hook, &injector);
    ASSERT_TRUE(manager->claimGift(reward(NINJA), 100));
    kv().setWriteHook(nullptr);
    EXPECT_EQ(commits + 1, kv().getCommitCount());
    const int steps = injector.step;
    ASSERT_GE(steps, 4) << "coins, list, skins and a commit at least";
    launch();
    EXPECT_EQ(20, storedCoins());
    EXPECT_NE(std::string::npos, storedSkins().find("ninja"));
    EXPECT_TRUE(manager->isInFinishedRewards(NINJA));
    // Back to the old state.
    manager->clearFinishedRewards();
    // The claim left 20 coins, so adding 100 restores the 120 that every round starts from.
    giveCoins(100);
    GameInfo::getInstance()->getPlayerInfo()->clear();
    GameInfo::getInstance()->getPlayerInfo()->save();
    ASSERT_EQ(oldSkins, storedSkins());

    // No clean-up is needed between rounds: a failed claim leaves the old state in the store, and
    // the next launch reads it back. The check for 120 coins confirms this at the start of each
    // round.
    for (int failAt = 0; failAt < steps; ++failAt) {
        launch();
        ASSERT_EQ(120, coins());
        injector = Injector{0, failAt};
        kv().setWriteHook(hook, &injector);
        manager->claimGift(reward(NINJA), 100);
        kv().setWriteHook(nullptr);
        // Reading the file again shows what really reached it, whatever the game state held in
        // memory after the failure.
        launch();
        EXPECT_EQ(120, storedCoins()) << "step " << failAt;
        EXPECT_EQ(oldSkins, storedSkins()) << "step " << failAt;
        EXPECT_EQ(oldList, kv().getStringForKey("reward", "")) << "step " << failAt;
    }
}

TEST_F(Rewards, EachWatchedVideoPaysItsCoinsAndSavesThemAtOnce) {
    std::vector<std::string> shown;
    AdsManager* ads = AdsManager::getInstance();
    ads->setBackend(std::make_unique<RecordingAds>(&shown));
    const int earned = RunStats::get().coinsEarned;
    VideoReward video;
    EXPECT_EQ(Reward::REWARD_VIDEO, video.getType());
    // A video has no position in the reward data, hence no id that could enter the finished list.
    EXPECT_EQ(-1, video.getId());

    // Two videos in a row, each watched to the end.
    for (int i = 1; i <= 2; ++i) {
        // collect only asks for the video. The coins arrive after the backend's completion has
        // been recorded and then dispatched, which is why the balance is checked both before and
        // after these calls.
        video.collect();
        EXPECT_EQ(std::vector<std::string>(i, "rewardedVideo"), shown);
        EXPECT_EQ("default", ads->getRewardItem());
        EXPECT_EQ(25 * (i - 1), coins()) << "paid before the video was watched";
        ads->onVideoCompleted();
        ads->dispatchCompletions();
        EXPECT_EQ(25 * i, coins());
        // Reopens the store without any further save, so the coins must have been written by the
        // payment itself.
        store.reopen();
        EXPECT_EQ(25 * i, storedCoins()) << "video " << i << " not saved at once";
    }
    EXPECT_EQ(earned + 50, RunStats::get().coinsEarned);
    EXPECT_TRUE(manager->getFinishedRewards().empty()) << "a video is never listed";

    // A video for another reward item pays nothing through this call-back.
    ads->showAd(AdsManager::ADS_REWARDED_VIDEO, "elsewhere", "other");
    ads->onVideoCompleted();
    ads->dispatchCompletions();
    EXPECT_EQ(50, coins());
    // The backend writes into the local vector, so it is removed while the vector still exists.
    ads->setBackend(nullptr);
}

TEST_F(Rewards, ClearingTheFinishedGiftsSavesTheList) {
    giveCoins(100);
    ASSERT_TRUE(manager->claimGift(reward(NINJA), 100));
    manager->clearFinishedRewards();
    launch();
    EXPECT_TRUE(manager->getFinishedRewards().empty());
    // The hero and the ninja. Selecting by type takes no account of weight, as the hero's is 0.
    EXPECT_EQ(2u, manager->getRewardsByType(Reward::REWARD_CHARACTER).size());
}

TEST_F(Rewards, UnreadableStoredListsStartAfreshWithALineNamingTheKey) {
    struct Case {
        const char* text;
        std::vector<int> ids;
        const char* logged;
    };
    const Case cases[] = {
        {"[2, 5", {}, "parse error reward"},
        {"{\"2\": 1}", {}, "reward: stored value is not an array"},
        {"[2, \"x\", 2, 1.5, 5, null]", {2, 5}, "reward: 3 stored entries that are not ids skipped"},
    };
    for (const Case& c : cases) {
        // A readable list is loaded first, so each case shows that the held ids are replaced, even
        // by an empty list when the text can't be read.
        kv().setStringForKey("reward", "[4]");
        manager->loadFinishedRewards();
        ASSERT_EQ(std::vector<int>({4}), manager->getFinishedRewards());
        kv().setStringForKey("reward", c.text);
        manager->loadFinishedRewards();
        // In the last case "x", 1.5 and null make up the 3 entries reported. The second 2 is a
        // proper id, so it is dropped without being counted.
        EXPECT_EQ(c.ids, manager->getFinishedRewards()) << c.text;
        EXPECT_TRUE(log.contains(c.logged)) << c.text;
    }
}

TEST_F(Rewards, AWeaponGiftArmsTheNextRunOnlyWithAWeaponOfThePlayer) {
    PlayerInfo* player = GameInfo::getInstance()->getPlayerInfo();
    giveCoins(100);
    ASSERT_TRUE(manager->claimGift(reward(RIFLE), 100));
    // The index counts the player's weapons from 0, so 1 is the rifle.
    EXPECT_EQ(1, player->getNextWeaponIndex());
    EXPECT_EQ(0, coins());
    EXPECT_TRUE(manager->getFinishedRewards().empty()) << "a weapon is never listed";

    // The player has two weapons, so index 2 is one past the end and -1 stands for a missing key.
    for (int id : {NO_SUCH_WEAPON, NO_WEAPON_KEY}) {
        player->clearNextWeaponIndex();
        // Collected directly, without a claim, so no cost is involved. The index must stay at the
        // 0 that clearing gave it.
        reward(id)->collect();
        EXPECT_EQ(0, player->getNextWeaponIndex()) << "reward " << id;
        EXPECT_TRUE(log.contains("is not in the player data, ignored"));
    }
}

TEST_F(Rewards, ACharacterGivenAgainIsNotOwnedTwice) {
    // The list of finished gifts lost (an unreadable value), the ninja is drawn and given again.
    giveCoins(200);
    // The 200 coins pay for both claims.
    ASSERT_TRUE(manager->claimGift(reward(NINJA), 100));
    // Only the finished list is spoiled. The skins are stored under their own key, so after the
    // launch the player still owns the ninja while the gift counts as not given.
    kv().setStringForKey("reward", "garbage");
    launch();
    ASSERT_TRUE(manager->claimGift(reward(NINJA), 100));
    const std::vector<std::string>& skins = GameInfo::getInstance()->getPlayerInfo()->getSkins();
    // The second claim succeeds but adds no second entry.
    EXPECT_EQ(std::vector<std::string>({"hero", "ninja"}), skins);
}

}  // namespace
