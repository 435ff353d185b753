// The gift ceremony: the wall of sixteen crates, a claim (the wall touched or
// the claim button) that charges the cost and gives the gift once, in one store
// transaction, however often the wall is touched; the back button before the
// claim charging nothing; a balance short of the cost refused; the crates never
// counted as destroyed elements; the reveal of a character and of a weapon;
// skipping only once allowed.
#include "2d/Label.h"
#include "2d/Sprite.h"
#include "data/GameplayData.h"
#include "entity/SpineEntity.h"
#include "mapobjects/Element.h"
#include "progression/Reward.h"
#include "progression/RewardsData.h"
#include "progression/RewardsManager.h"
#include "app/RunStats.h"
#include "progression/Stat.h"
#include "progression/StatsManager.h"
#include "ui/CharacterRewardItemView.h"
#include "ui/RewardCrate.h"
#include "ui/RewardScene.h"
#include "ui/WeaponRewardItemView.h"
#include "ViewsFixture.h"

using namespace views;

namespace {

// Each test opens at most one scene through open() and keeps a reference of its own to it, because
// a closing scene is removed from its parent while the checks still read it. Prices come from the
// loaded game data, so balances are set relative to cost() instead of as fixed amounts.
class RewardSceneTest : public ViewsTest {
protected:
    void SetUp() override {
        ViewsTest::SetUp();
        // The manager is a singleton, so gifts finished by an earlier test would otherwise confuse
        // the isInFinishedRewards checks.
        RewardsManager::getInstance()->clearFinishedRewards();
    }
    void TearDown() override {
        // Gives back the reference taken in open() before the base class resets the director. The
        // pointer stays null when a test opened no scene.
        if (rewardScene) rewardScene->release();
        ViewsTest::TearDown();
    }
    static int cost() { return Gamedata::getInstance()->getGameplayData()->getRewardCost(); }
    // Takes the first reward of the type in data order whose probability is above zero, so
    // repeated calls in one test return the same gift. Null when the data holds none.
    static Reward* firstOfKind(int type) {
        for (Reward* r : Gamedata::getInstance()->getRewardsData()->getRewards())
            if (r->getType() == type && r->getProba() > 0) return r;
        return nullptr;
    }
    // The reward is set before the scene joins the screen, and the slide in is run to its end, so
    // callers can touch final positions. Call it once per test: TearDown releases only the scene
    // stored last.
    RewardScene* open(Reward* reward) {
        rewardScene = RewardScene::create();
        rewardScene->retain();
        rewardScene->setReward(reward);
        screen->addChild(rewardScene, 10);
        seconds(OverlayLayer::SLIDE_TIME + 0.1f);
        return rewardScene;
    }
    eng::Vec2 wall() const { return eng::Vec2(width() / 2.f, height() / 2.f); }
    // Adds the session count to the total, so a crate counted in either of them shows up. Gives 0
    // as well when the stat is not a TypeStat.
    static int destroyedCrates() {
        auto* stat = dynamic_cast<TypeStat*>(StatsManager::getInstance()->getStat(Stat::STAT_DESTROY_ELEMENT));
        return stat ? stat->getSession(RewardScene::CRATE_RECORD) + stat->getTotal(RewardScene::CRATE_RECORD) : 0;
    }

    RewardScene* rewardScene = nullptr;
};

TEST_F(RewardSceneTest, AWallOfSixteenCratesInAFourByFourGrid) {
    RewardScene* s = open(firstOfKind(Reward::REWARD_CHARACTER));
    ASSERT_EQ(s->getCrates().size(), 16u);
    // Crates are numbered row by row from the bottom left, 90 apart. Crate 6 is in column 2 of row
    // 1, so it stands at 40 right of the centre (-140 + 180) and 50 below it (-140 + 90).
    for (int i = 0; i < 16; ++i) {
        eng::Sprite* sprite = s->getCrates()[i]->getSprite();
        EXPECT_TRUE(sprite->isVisible()) << i;
        EXPECT_FLOAT_EQ(sprite->getPositionX(), width() / 2.f - 140.f + 90.f * (i % 4)) << i;
        EXPECT_FLOAT_EQ(sprite->getPositionY(), height() / 2.f - 140.f + 90.f * (i / 4)) << i;
        EXPECT_FALSE(s->getCrates()[i]->isDestroyed()) << i;
    }
    // They stand still: a second of frames moves none of them.
    const eng::Vec2 first = s->getCrates()[0]->getSprite()->getPosition();
    seconds(1.f);
    EXPECT_EQ(s->getCrates()[0]->getSprite()->getPosition(), first);
    // The touch area is centred on the screen, reaching 225 to each side and 180 up and down, so
    // wall() is its middle.
    const eng::Rect r = s->getTouchRect();
    EXPECT_FLOAT_EQ(r.getMinX(), width() / 2.f - 225.f);
    EXPECT_FLOAT_EQ(r.getMinY(), height() / 2.f - 180.f);
    EXPECT_FLOAT_EQ(r.size.width, 450.f);
    EXPECT_FLOAT_EQ(r.size.height, 360.f);
    ASSERT_NE(s->getCostLabel(), nullptr);
    EXPECT_EQ(s->getCostLabel()->getString(), std::to_string(cost()));
}

TEST_F(RewardSceneTest, TouchingTheWallTwiceChargesOnceAndGivesTheCharacterOnce) {
    Reward* gift = firstOfKind(Reward::REWARD_CHARACTER);
    ASSERT_NE(gift, nullptr);
    const std::string skin = static_cast<CharacterReward*>(gift)->getSkin();
    // One charge leaves exactly 50, the figure the balance checks below look for.
    setBalance(cost() + 50);
    RewardScene* s = open(gift);
    // Read after setBalance, which saves too, so the difference counts only what the claim
    // commits.
    const unsigned long commits = eng::KeyValueStore::getInstance().getCommitCount();

    tap(wall());
    // Another spot of the wall, still inside the touch area: 100 is below both 225 and 180. No
    // frame runs between the two touches.
    tap(wall() + eng::Vec2(100.f, 100.f));
    EXPECT_TRUE(s->isClaimed());
    EXPECT_EQ(coins()->getCoins(), 50);
    // Charged and given in one transaction: the stored balance, skin and finished list.
    EXPECT_EQ(eng::KeyValueStore::getInstance().getCommitCount(), commits + 1);
    // Reads the store directly, since the balance in memory could be right without having been
    // saved.
    EXPECT_EQ(eng::KeyValueStore::getInstance().getIntegerForKey(GameInfo::getSaveKey(CoinsInfo::COINS_KEY).c_str()),
              50);
    EXPECT_TRUE(GameInfo::getInstance()->getPlayerInfo()->hasSkin(skin));
    EXPECT_TRUE(RewardsManager::getInstance()->isInFinishedRewards(gift->getId()));
    EXPECT_FALSE(s->getClaimButton()->isVisible());
    EXPECT_FALSE(s->getBackButton()->isVisible());

    // The crates all go off within a second, and none counts as a destroyed element (nor in
    // the run's exploded elements).
    const int exploded = RunStats::get().elementsExploded;
    seconds(1.1f);
    for (RewardCrate* crate : s->getCrates()) EXPECT_TRUE(crate->isDestroyed());
    EXPECT_EQ(destroyedCrates(), 0);
    EXPECT_EQ(RunStats::get().elementsExploded, exploded);

    // The claim button, touched now, changes nothing either.
    s->claim();
    EXPECT_EQ(coins()->getCoins(), 50);
}

TEST_F(RewardSceneTest, TheCharacterShowsAndSkippingComesAfterAMoment) {
    // Exactly the cost, the smallest balance that can be claimed with.
    setBalance(cost());
    RewardScene* s = open(firstOfKind(Reward::REWARD_CHARACTER));
    auto* item = dynamic_cast<CharacterRewardItemView*>(s->getItemView());
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->getEntity()->isVisible());
    // Claims through the button here, where the other tests touch the wall.
    tap(onScreen(s->getClaimButton()));
    ASSERT_TRUE(s->isClaimed());
    // The entity is visible as soon as the claim returns, before another frame runs; its scale is
    // checked only after the wait below.
    EXPECT_TRUE(item->getEntity()->isVisible());
    s->skip();  // not yet
    EXPECT_FALSE(s->isClosing());
    // This wait also covers the growth of the character and its caption, whose final scales are
    // checked next.
    seconds(RewardScene::SKIP_DELAY + 0.1f);
    EXPECT_TRUE(s->isSkipAllowed());
    EXPECT_TRUE(s->getSkipButton()->isVisible());
    EXPECT_NEAR(item->getEntity()->getScale(), RewardItemView::ITEM_SCALE, 0.01f);
    ASSERT_NE(item->getCaption(), nullptr);
    EXPECT_NEAR(item->getCaption()->getScale(), 1.f, 0.01f);
    EXPECT_EQ(item->getCaption()->getString(), firstOfKind(Reward::REWARD_CHARACTER)->getDescription());

    tap(onScreen(s->getSkipButton()));
    seconds(OverlayLayer::SLIDE_TIME + 0.1f);
    EXPECT_EQ(s->getParent(), nullptr);
}

TEST_F(RewardSceneTest, AWeaponShowsItsPictureAndIsLentForTheNextRun) {
    // The cast relies on firstOfKind matching the type; a null result stays null through it and is
    // caught by the next line.
    auto* weapon = static_cast<WeaponReward*>(firstOfKind(Reward::REWARD_WEAPON));
    ASSERT_NE(weapon, nullptr);
    setBalance(cost());
    RewardScene* s = open(weapon);
    auto* item = dynamic_cast<WeaponRewardItemView*>(s->getItemView());
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->getPicture()->isVisible());
    tap(wall());
    // The picture starts growing after the delay and needs the reveal time on top, so both have to
    // pass before its scale is final.
    seconds(RewardItemView::REVEAL_DELAY + RewardItemView::REVEAL_TIME + 0.1f);
    EXPECT_TRUE(item->getPicture()->isVisible());
    EXPECT_NEAR(item->getPicture()->getScale(), RewardItemView::ITEM_SCALE, 0.01f);
    EXPECT_EQ(GameInfo::getInstance()->getPlayerInfo()->getNextWeaponIndex(), weapon->getWeaponIndex());
    EXPECT_EQ(coins()->getCoins(), 0);
}

TEST_F(RewardSceneTest, BackBeforeTheClaimChargesNothing) {
    setBalance(cost() + 10);
    Reward* gift = firstOfKind(Reward::REWARD_CHARACTER);
    RewardScene* s = open(gift);
    tap(onScreen(s->getBackButton()));
    // The wall, touched during the slide out, is no longer the scene's.
    tap(wall());
    seconds(OverlayLayer::SLIDE_TIME + 0.1f);
    EXPECT_EQ(s->getParent(), nullptr);
    // The scene has left the tree by now and is readable only through the reference kept by
    // open().
    EXPECT_FALSE(s->isClaimed());
    EXPECT_EQ(coins()->getCoins(), cost() + 10);
    EXPECT_FALSE(RewardsManager::getInstance()->isInFinishedRewards(gift->getId()));
}

TEST_F(RewardSceneTest, ABalanceShortOfTheCostIsNotCharged) {
    // One coin short, the highest balance that must still be refused.
    setBalance(cost() - 1);
    Reward* gift = firstOfKind(Reward::REWARD_CHARACTER);
    RewardScene* s = open(gift);
    tap(wall());
    EXPECT_FALSE(s->isClaimed());
    EXPECT_EQ(coins()->getCoins(), cost() - 1);
    EXPECT_FALSE(RewardsManager::getInstance()->isInFinishedRewards(gift->getId()));
    // The fixture gathers log lines in this string, so the refusal can be told from a touch that
    // never reached the wall.
    EXPECT_NE(log.find("claim refused"), std::string::npos);
    EXPECT_FALSE(s->getCrates()[0]->isDestroyed());
}

TEST_F(RewardSceneTest, ACoinsGiftHasNoItemViewAndPaysItsCoins) {
    Reward* coinsGift = nullptr;
    // Unlike firstOfKind, this ignores the probability and keeps the last coins gift in the data.
    for (Reward* r : Gamedata::getInstance()->getRewardsData()->getRewards())
        if (r->getType() == Reward::REWARD_COINS) coinsGift = r;
    ASSERT_NE(coinsGift, nullptr);
    // The charge brings the balance to 0, so what remains at the end is the gift's coins alone.
    setBalance(cost());
    RewardScene* s = open(coinsGift);
    EXPECT_EQ(s->getItemView(), nullptr);
    tap(wall());
    EXPECT_EQ(coins()->getCoins(), static_cast<CoinsReward*>(coinsGift)->getCoins());
}

}  // namespace
