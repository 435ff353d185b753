// The one offer of the game-over screen for each balance, and a mission's coins
// that bring the gift at once.
#include "GameOverFixture.h"
#include "data/Gamedata.h"
#include "data/GameplayData.h"
#include "events/CollectRewardEvent.h"
#include "events/MissionReplacedEvent.h"
#include "progression/Mission.h"
#include "2d/Label.h"
#include "ui/RewardScene.h"
#include "progression/MissionsData.h"
#include "progression/MissionsManager.h"
#include "progression/Reward.h"
#include "progression/RewardsManager.h"
#include "state/AdsInfo.h"
#include "state/CoinsInfo.h"
#include "state/GameInfo.h"
#include "ui/BlinkingButton.h"
#include "ui/MissionView.h"
#include "ui/RewardToGoView.h"
#include "ui/RewardView.h"
#include "ui/RewardedVideoView.h"

namespace {

// The first test calls the screen's display directly, with no run played, while the second plays
// to a game over and lets the next frame bring the screen up. Balances are set relative to the
// reward cost, so the cases follow the gameplay data instead of fixed amounts.
class GameOverOfferTest : public gameover::GameOverFixture {
protected:
    static int cost() { return Gamedata::getInstance()->getGameplayData()->getRewardCost(); }
    /// Sets the balance to `coins` and shows the screen again (the video pacing not due).
    void showWith(int coins) {
        CoinsInfo* balance = GameInfo::getInstance()->getCoinsInfo();
        // Emptying the balance first makes it exactly `coins`, whatever the previous case left
        // there.
        balance->removeCoins(balance->getCoins());
        balance->addCoins(coins);
        GameInfo::getInstance()->getRewardedVideoAdsInfo()->reset();
        game->getGameOverLayer()->display(game->getWorld());
    }
    // A null, detached or hidden node all count as off screen, so callers may pass a view that was
    // never built. Only the node's own visibility flag is read, not its ancestors'.
    static bool onScreen(eng::Node* n) { return n && n->getParent() && n->isVisible(); }
};

TEST_F(GameOverOfferTest, OneOfferForEachBalance) {
    GameOver* screen = game->getGameOverLayer();
    // With a cost of 1, the first two cases below would be the same balance.
    ASSERT_GT(cost(), 1);
    ASSERT_NE(RewardsManager::getInstance()->getNewReward(), nullptr);  // the shipped gifts
    struct Case {
        int coins;
        GameOver::OFFER offer;
        std::string toGoText;
    };
    // The cases sit on both sides of the cost. If it were 100, a balance of 99 leaves 1 coin to
    // go, and exactly 100 already brings the gift.
    const Case cases[] = {
        {0, GameOver::OFFER_COINS_TO_GO, std::to_string(cost()) + " coins remaining"},
        {cost() - 1, GameOver::OFFER_COINS_TO_GO, "1 coins remaining"},
        {cost(), GameOver::OFFER_GIFT, ""},
        {cost() + 50, GameOver::OFFER_GIFT, ""},
    };
    // One screen serves every case in turn, so the step from the second to the third also checks
    // that the count goes away when the gift arrives.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        showWith(c.coins);
        EXPECT_EQ(screen->getOffer(), c.offer);
        EXPECT_EQ(onScreen(screen->getGiftView()), c.offer == GameOver::OFFER_GIFT);
        EXPECT_EQ(screen->isGiftShown(), c.offer == GameOver::OFFER_GIFT);
        EXPECT_FALSE(onScreen(screen->getVideoView()));  // no video plays on this desktop
        EXPECT_EQ(onScreen(screen->getToGoView()), c.offer == GameOver::OFFER_COINS_TO_GO);
        if (c.offer == GameOver::OFFER_COINS_TO_GO && screen->getToGoView()->getLabel()) {
            EXPECT_EQ(screen->getToGoView()->getLabel()->getString(), c.toGoText);
        }
        if (c.offer == GameOver::OFFER_GIFT) {
            EXPECT_NE(screen->getGiftView()->getReward(), nullptr);
        }
    }
}

TEST_F(GameOverOfferTest, MissionViewsFollowTheCurrentMissionsAndTheirCoinsBringTheGift) {
    ASSERT_NO_FATAL_FAILURE(playUntilGameOver());
    MissionsData* missions = MissionsManager::getInstance()->getCurrentMissionsData();
    ASSERT_GE(missions->size(), 1u);
    CoinsInfo* balance = GameInfo::getInstance()->getCoinsInfo();
    balance->removeCoins(balance->getCoins());
    // The balance has to be in place before the next frame, which shows the screen and picks the
    // offer. It is 20 short, the amount added further down.
    balance->addCoins(cost() - 20);
    gamescene::frames(1);
    GameOver* screen = game->getGameOverLayer();
    ASSERT_TRUE(screen->isVisible());
    EXPECT_EQ(screen->getOffer(), GameOver::OFFER_COINS_TO_GO);
    // One view per current mission, centred, stacked down from the middle.
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    // Each view is placed at y, then y drops by that view's height plus the gap. With a height of
    // 60 and a gap of 10, a start at 320 puts the second view at 250.
    float y = visible.height / 2.f;
    for (int slot = 0; slot < GameOver::MISSION_VIEWS; ++slot) {
        MissionView* view = screen->getMissionView(slot);
        ASSERT_NE(view, nullptr);
        // Slots past the last mission still have a view, but it must be off screen.
        const bool shown = slot < (int)missions->size();
        EXPECT_EQ(onScreen(view), shown) << slot;
        if (!shown) continue;
        EXPECT_EQ(view->getMission(), missions->at(slot));
        EXPECT_FLOAT_EQ(view->getPositionX(), (visible.width - view->getWidth()) / 2.f);
        EXPECT_FLOAT_EQ(view->getPositionY(), y);
        y -= view->getHeight() + GameOver::MISSION_GAP;
    }
    // A mission's 20 coins come in and it is replaced: the gift shows at once, in place of the count.
    balance->addCoins(20);
    // The coins are added before the event, so the balance equals the cost when it is dispatched.
    // The checks follow with no frame between, so the offer must change during the dispatch
    // itself.
    MissionReplacedEvent(*missions->at(0), nullptr).dispatch();
    EXPECT_EQ(screen->getOffer(), GameOver::OFFER_GIFT);
    EXPECT_TRUE(onScreen(screen->getGiftView()));
    EXPECT_FALSE(onScreen(screen->getToGoView()));
    EXPECT_FALSE(screen->isCoinsToGoShown());
    // The gift's button opens the reward scene over the screen.
    EXPECT_EQ(screen->getRewardScene(), nullptr);
    // The event is dispatched directly with the reward the gift view holds, so no touch on the
    // button is simulated.
    CollectRewardEvent(screen->getGiftView()->getReward()).dispatch();
    EXPECT_NE(screen->getRewardScene(), nullptr);
    EXPECT_FALSE(screen->isGiftShown());
}

}  // namespace
