// A mission on the game-over screen: the claim button only for completed
// missions whose coins wait, twenty coins paid once however often the button is
// touched during the slide, paid and collected in one store transaction, the
// replacement sliding in 0.8 s later, and an icon node of each view's own.
#include <rapidjson/document.h>

#include "2d/Label.h"
#include "progression/Mission.h"
#include "progression/MissionsData.h"
#include "progression/MissionsManager.h"
#include "ui/BlinkingButton.h"
#include "ui/MissionView.h"
#include "ViewsFixture.h"

using namespace views;

namespace {

/// Reads `json` into `mission` (keys it lacks keep their values).
void patch(Mission* mission, const char* json) {
    rapidjson::Document doc;
    doc.Parse(json);
    ASSERT_FALSE(doc.HasParseError());
    mission->loadFromJson(doc);
}

class MissionViewTest : public ViewsTest {
protected:
    void SetUp() override {
        ViewsTest::SetUp();
        MissionsManager::getInstance()->clearMissions();
        ASSERT_EQ(manager()->getCurrentMissionsData()->size(), 3u);
    }
    static MissionsManager* manager() { return MissionsManager::getInstance(); }
    static Mission* current(size_t slot) { return manager()->getCurrentMissionsData()->at(slot); }
    MissionView* show(Mission* mission, bool showButton = true) {
        MissionView* view = MissionView::create();
        view->setPosition(eng::Vec2(100.f, height() / 2.f));
        screen->addChild(view);
        view->setMission(mission);
        view->display(0.f, showButton);
        seconds(MissionView::SLIDE_TIME + 0.05f);
        return view;
    }
    static bool buttonShown(MissionView* view) { return view->getClaimButton()->getButton()->isVisible(); }
};

TEST_F(MissionViewTest, ClaimButtonOnlyForACompletedMissionWhoseCoinsWait) {
    Mission* open = current(0);
    patch(open, R"({"is_finished": false, "stat": 1000000})");
    MissionView* view = show(open);
    EXPECT_FALSE(buttonShown(view));
    EXPECT_EQ(view->getLabel()->getColor(), eng::Color3B(255, 255, 255));

    Mission* done = current(1);
    patch(done, R"({"is_finished": true})");
    view = show(done);
    EXPECT_TRUE(buttonShown(view));
    EXPECT_EQ(view->getLabel()->getColor(), eng::Color3B(0, 255, 0));
    EXPECT_EQ(view->getLabel()->getString(), done->getMissionDescription());
    // The game-over screen may show the missions without letting them be claimed.
    EXPECT_FALSE(buttonShown(show(done, false)));

    patch(done, R"({"reward_collected": true})");
    EXPECT_FALSE(buttonShown(show(done)));
}

TEST_F(MissionViewTest, ClaimPaysOnceInOneTransactionAndTheReplacementSlidesIn) {
    Mission* done = current(0);
    patch(done, R"({"is_finished": true})");
    MissionView* view = show(done);
    const int before = coins()->getCoins();
    const unsigned long commits = eng::KeyValueStore::getInstance().getCommitCount();

    const eng::Vec2 button = onScreen(view->getClaimButton()->getButton());
    tap(button);
    tap(button);  // during the slide out
    view->claimEvent(nullptr, eng::Button::TouchEventType::BEGAN);
    seconds(MissionView::SLIDE_TIME + 0.05f);
    EXPECT_EQ(coins()->getCoins(), before + Mission::COINS_REWARD);
    EXPECT_EQ(eng::KeyValueStore::getInstance().getCommitCount(), commits + 1);
    // The stored balance is the paid one.
    EXPECT_EQ(eng::KeyValueStore::getInstance().getIntegerForKey(GameInfo::getSaveKey(CoinsInfo::COINS_KEY).c_str()),
              before + Mission::COINS_REWARD);

    // The view took the mission that replaced it in its slot; it waits out of sight.
    Mission* next = view->getMission();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, done);
    EXPECT_EQ(next, current(0));
    EXPECT_FLOAT_EQ(view->getContent()->getPositionX(), width());
    seconds(MissionView::REPLACEMENT_DELAY - 0.1f);
    EXPECT_FLOAT_EQ(view->getContent()->getPositionX(), width());
    seconds(0.1f + MissionView::SLIDE_TIME + 0.05f);
    EXPECT_FLOAT_EQ(view->getContent()->getPositionX(), 0.f);
    EXPECT_EQ(view->getLabel()->getString(), next->getMissionDescription());

    // Touching again pays nothing more for a mission that is not completed.
    tap(button);
    seconds(MissionView::SLIDE_TIME + 0.05f);
    EXPECT_EQ(coins()->getCoins(), before + Mission::COINS_REWARD);
}

TEST_F(MissionViewTest, EachViewHoldsAnIconNodeOfItsOwn) {
    // Two copies of one combo mission, and a kill mission with an icon picture.
    Mission* combo = nullptr;
    for (const auto& m : Gamedata::getInstance()->getMissionData()->getMissions())
        if (m->getType() == Mission::MISSION_COMBO) combo = m.get();
    ASSERT_NE(combo, nullptr);
    std::unique_ptr<Mission> first = MissionsData::cloneMission(combo);
    std::unique_ptr<Mission> second = MissionsData::cloneMission(combo);
    MissionView* a = show(first.get());
    MissionView* b = show(second.get());
    ASSERT_NE(a->getIcon(), nullptr);
    ASSERT_NE(b->getIcon(), nullptr);
    EXPECT_NE(a->getIcon(), b->getIcon());
    EXPECT_EQ(a->getIcon()->getParent(), a->getContent());
    EXPECT_EQ(b->getIcon()->getParent(), b->getContent());
    // Shown again, a view swaps its icon rather than piling up another.
    const size_t children = a->getContent()->getChildrenCount();
    a->display(0.f, true);
    EXPECT_EQ(a->getContent()->getChildrenCount(), children);
    EXPECT_EQ(a->getIcon()->getPosition(), eng::Vec2(MissionView::ICON_X, 0.f));
}

TEST_F(MissionViewTest, NothingWithoutAMission) {
    MissionView* view = MissionView::create();
    screen->addChild(view);
    view->display(0.f, true);
    EXPECT_FALSE(view->isVisible());
    EXPECT_NEAR(view->getWidth(), MissionView::BUTTON_LEFT + 1.5f * view->getClaimButton()->getWidth(), 0.01f);
    EXPECT_FLOAT_EQ(view->getHeight(), MissionView::HEIGHT);
}

}  // namespace
