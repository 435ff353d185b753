// The three offers of the game-over screen: the count of coins still needed for
// each balance (never a negative count), the gift's button claiming once and
// sliding the offer away, and the video offer playing a video.
#include "2d/Label.h"
#include "data/GameplayData.h"
#include "events/CollectRewardEvent.h"
#include "platform/AdsManager.h"
#include "progression/Reward.h"
#include "progression/RewardsData.h"
#include "ui/BlinkingButton.h"
#include "ui/RewardToGoView.h"
#include "ui/RewardView.h"
#include "ui/RewardedVideoView.h"
#include "ViewsFixture.h"

using namespace views;

namespace {

// Keeps the reward carried by each collect event in order of arrival, so a test can check both how
// many claims were sent and for which gift. The cast holds because the listener registers for that
// event type only.
struct RewardWatcher : Listener {
    RewardWatcher() : Listener(BaseEvent::COLLECT_REWARD) {}
    void notify(BaseEvent& e) override { rewards.push_back(static_cast<CollectRewardEvent&>(e).getReward()); }
    std::vector<Reward*> rewards;
};

class RewardViewsTest : public ViewsTest {
protected:
    static int cost() { return Gamedata::getInstance()->getGameplayData()->getRewardCost(); }
    // The second reward in the data; at() throws if there are fewer than two.
    static Reward* anyGift() { return Gamedata::getInstance()->getRewardsData()->getRewards().at(1); }
    // Places the view at the left edge, half way up, so a view that has slid away ends at x =
    // width(). Being a template, it returns the view's own type for the calls that follow.
    template <class View>
    View* add(View* view) {
        view->setPosition(eng::Vec2(0.f, height() / 2.f));
        screen->addChild(view);
        return view;
    }
};

// The balance is given relative to the cost, so the cases hold for any price. A negative
// difference means more coins than needed: -100 sets the balance to cost + 100.
struct ToGoCase {
    int balanceBelowCost;  ///< cost minus balance
    bool shown;
    const char* text;  ///< when shown
};

class RewardToGoCases : public RewardViewsTest, public ::testing::WithParamInterface<ToGoCase> {};

TEST_P(RewardToGoCases, CountsTheCoinsStillNeededOnlyWhileSomeAre) {
    const ToGoCase& c = GetParam();
    setBalance(cost() - c.balanceBelowCost);
    RewardToGoView* view = add(RewardToGoView::create());
    view->display();
    EXPECT_EQ(view->isVisible(), c.shown);
    if (c.shown) {
        EXPECT_EQ(view->getLabel()->getString(), c.text);
    }
    // Checked for hidden views too, so the label may not hold a negative count even while out of
    // sight.
    EXPECT_EQ(view->getLabel()->getString().find('-'), std::string::npos);
    // Never a button: there is nothing to claim.
    EXPECT_FALSE(view->getButton()->getButton()->isVisible());
}

// The cases 1 and 0 sit on either side of the switch from shown to hidden. The wording does not
// change for a single coin.
INSTANTIATE_TEST_SUITE_P(Balances, RewardToGoCases,
                         ::testing::Values(ToGoCase{30, true, "30 coins remaining"},
                                           ToGoCase{1, true, "1 coins remaining"},
                                           ToGoCase{0, false, ""},      // exactly the cost
                                           ToGoCase{-100, false, ""}));  // more than the cost

TEST_F(RewardViewsTest, CoinsToGoShownAgainAfterTheBalanceGrewHidesOnceItPays) {
    setBalance(cost() - 20);
    RewardToGoView* view = add(RewardToGoView::create());
    view->display();
    ASSERT_TRUE(view->isVisible());
    // Brings the balance exactly to the cost. The view is updated by the display() call that
    // follows, which works out the missing coins again.
    coins()->addCoins(20);
    view->display();
    EXPECT_FALSE(view->isVisible());
}

TEST_F(RewardViewsTest, GiftButtonClaimsOnceThenTheOfferSlidesAwayAndLeaves) {
    RewardWatcher watcher;
    RewardView* view = add(RewardView::create());
    // The view leaves its parent at the end of the slide, and its parent and position are read
    // after that. The release at the end of the test matches this.
    view->retain();
    view->setReward(anyGift());
    view->display();
    EXPECT_EQ(view->getLabel()->getString(), "Collect your gift");
    BlinkingButton* button = view->getButton();
    ASSERT_TRUE(button->getButton()->isVisible());
    // The button sits beside the text, which moves left to make room for it.
    EXPECT_NEAR(button->getPosition().x - view->getLabel()->getPositionX(), RewardView::BUTTON_OFFSET_X, 0.01f);
    EXPECT_LT(view->getLabel()->getPositionX(), width() / 2.f);

    tap(onScreen(button->getButton()));
    // Comes before any frame has run, so the button has not moved and only the view's own state
    // can stop a second claim.
    tap(onScreen(button->getButton()));
    ASSERT_EQ(watcher.rewards.size(), 1u);
    EXPECT_EQ(watcher.rewards[0], anyGift());
    seconds(RewardView::SLIDE_TIME + 0.05f);
    EXPECT_EQ(view->getParent(), nullptr);
    // It started at x = 0, so it has travelled one full screen width to the right.
    EXPECT_FLOAT_EQ(view->getPositionX(), width());
    view->release();
}

TEST_F(RewardViewsTest, NoClaimWhenClaimingIsNotAllowedOrThereIsNoReward) {
    RewardWatcher watcher;
    RewardView* view = add(RewardView::create());
    view->setReward(anyGift());
    view->setCanClaimReward(false);
    view->display();
    // Calls the handler directly, so the refusal has to come from the view itself and not from a
    // button that cannot be touched.
    view->buttonEvent(nullptr, eng::Button::TouchEventType::BEGAN);
    EXPECT_TRUE(watcher.rewards.empty());
    EXPECT_EQ(view->getParent(), screen);

    view->setReward(nullptr);
    // Claiming is allowed again, which leaves the missing reward as the only reason to hide the
    // button.
    view->setCanClaimReward(true);
    view->display();
    EXPECT_FALSE(view->getButton()->getButton()->isVisible());
    // With no button beside it the text stays centred, whereas the claimable offer shifts it left.
    EXPECT_FLOAT_EQ(view->getLabel()->getPositionX(), width() / 2.f);
}

TEST_F(RewardViewsTest, VideoOfferPlaysAVideo) {
    RewardedVideoView* view = add(RewardedVideoView::create());
    // No setReward here: the view comes out of create() with its video reward already in place.
    ASSERT_NE(view->getReward(), nullptr);
    EXPECT_EQ(view->getReward()->getType(), Reward::REWARD_VIDEO);
    view->display();
    EXPECT_EQ(view->getLabel()->getString(), "Watch a video");
    ASSERT_TRUE(view->getButton()->getButton()->isVisible());
    // Clears any call-back left on the singleton, so the one found at the end was set by this
    // touch.
    AdsManager::getInstance()->setCompletionCallback(nullptr);
    tap(onScreen(view->getButton()->getButton()));
    EXPECT_TRUE(view->isClaimed());
    // The video reward set the call-back that will pay the watched video.
    EXPECT_TRUE(AdsManager::getInstance()->hasCompletionCallback());
}

}  // namespace
