// The character selection: one page per character of the game data, owned ones
// named and in colour, the others black "???" silhouettes; swipes turn pages
// within the row; picking an owned character wears it, saves it and closes the
// screen once; the title's character button opens it.
#include <algorithm>
#include <string>
#include <vector>

#include "../game_hero/HeroFixture.h"
#include "2d/Button.h"
#include "2d/Label.h"
#include "2d/Layer.h"
#include "SkeletonNode.h"
#include "data/Gamedata.h"
#include "events/CloseLayerEvent.h"
#include "events/Listener.h"
#include "input/EventDispatcher.h"
#include "input/KeyCode.h"
#include "progression/Reward.h"
#include "progression/RewardsData.h"
#include "progression/RewardsManager.h"
#include "ui/BlinkingButton.h"
#include "ui/CharacterSwitchLayer.h"
#include "ui/CharacterSwitchView.h"
#include "ui/TitleLayer.h"

using namespace herotest;

namespace {

/// Counts the events of one type and remembers the last closed layer.
struct EventCounter : Listener {
    explicit EventCounter(BaseEvent::EVENT_TYPE type) : Listener(type) {}
    void notify(BaseEvent& event) override {
        ++heard;
        if (event.getType() == BaseEvent::CLOSE_LAYER) closed = static_cast<CloseLayerEvent&>(event).getLayer();
    }
    int heard = 0;
    eng::Layer* closed = nullptr;
};

std::vector<std::string> characterSkins() {
    std::vector<std::string> skins;
    for (Reward* r : Gamedata::getInstance()->getRewardsData()->getRewardsByType(Reward::REWARD_CHARACTER))
        skins.push_back(static_cast<CharacterReward*>(r)->getSkin());
    return skins;
}

PlayerInfo* info() { return GameInfo::getInstance()->getPlayerInfo(); }

/// The player owns the first character (always given) and `more`, and wears `worn`.
void own(const std::vector<std::string>& more, const std::string& worn) {
    PlayerInfo* p = info();
    p->clear();
    for (const std::string& s : more)
        if (!p->hasSkin(s)) p->addSkin(s);
    p->setCurrentSkin(worn);
}

class CharacterSwitchTest : public HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        makeWorld();
        skins = characterSkins();
        ASSERT_GE(skins.size(), 3u) << "the shipped data lists the characters";
    }
    void TearDown() override {
        drop();
        HeroTest::TearDown();
    }

    /// Opens the screen on the scene and lets it finish sliding in. The test holds a
    /// reference, so the screen can be looked at after it removed itself.
    void open() {
        drop();
        screen = CharacterSwitchLayer::create();
        ASSERT_NE(screen, nullptr);
        screen->retain();
        scene->addChild(screen, 10);
        screen->setWorld(world);
        run(0.6f);
    }
    void run(float seconds) {
        const int n = static_cast<int>(seconds * 60.f + 0.5f);
        for (int i = 0; i < n; ++i) {
            eng::Director::getInstance()->mainLoop(kDt);
            if (screen && screen->getParent()) screen->update(kDt);
        }
    }
    /// A finger from `from` dragged by dx and lifted there.
    void swipe(float dx, float from = 640.f) {
        eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
        d->handleTouchBegin(3, eng::Vec2(from, 400.f));
        d->handleTouchMove(3, eng::Vec2(from + dx / 2.f, 400.f));
        d->handleTouchMove(3, eng::Vec2(from + dx, 400.f));
        d->handleTouchEnd(3, eng::Vec2(from + dx, 400.f));
    }
    void touchButton(eng::Button* b) {
        eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
        const eng::Vec2 at = b->convertToWorldSpaceAR(eng::Vec2(0.f, 0.f));
        d->handleTouchBegin(4, at);
        d->handleTouchEnd(4, at);
    }
    /// Lets go of the screen (removing it first if it is still open).
    void drop() {
        if (!screen) return;
        if (screen->getParent()) screen->removeFromParent();
        screen->release();
        screen = nullptr;
    }

    std::vector<std::string> skins;
    CharacterSwitchLayer* screen = nullptr;
};

}  // namespace

TEST_F(CharacterSwitchTest, ListsEveryCharacterOwnedInColourOthersAsSilhouettesOnTheWornPage) {
    // Owned: the first and the third; the third worn. A character already given as a gift
    // (finished) is listed all the same.
    own({skins[2]}, skins[2]);
    const std::vector<Reward*> characters =
        Gamedata::getInstance()->getRewardsData()->getRewardsByType(Reward::REWARD_CHARACTER);
    RewardsManager::getInstance()->addToFinishedRewards(characters[2]);
    open();

    ASSERT_EQ(screen->getPageCount(), static_cast<int>(skins.size()));
    EXPECT_EQ(screen->getPageIndex(), 2);
    EXPECT_FLOAT_EQ(screen->getPageLayer()->getPositionX(), -screen->getPageWidth() * 2.f);
    EXPECT_TRUE(screen->getSelectButton()->isVisible());
    for (int i = 0; i < screen->getPageCount(); ++i) {
        SCOPED_TRACE(i);
        CharacterSwitchView* v = screen->getView(i);
        const bool owned = i == 0 || i == 2;
        EXPECT_EQ(v->isAvailable(), owned);
        EXPECT_EQ(v->getEntity()->getSkeleton()->getSkinName(), skins[static_cast<size_t>(i)]);
        EXPECT_EQ(v->getCaption()->getString(), owned ? v->getCharacter()->getDescription() : std::string("???"));
        const eng::Color3B tint = v->getEntity()->getSkeleton()->getDisplayedColor();
        EXPECT_EQ(tint.r + tint.g + tint.b, owned ? 3 * 255 : 0);
        EXPECT_EQ(v->isAnimeActive(), i == 2);
        EXPECT_FLOAT_EQ(v->getEntity()->getSkeleton()->getTimeScale(), i == 2 ? 1.f : 0.f);
        EXPECT_TRUE(v->getEntity()->isVisible());
        EXPECT_FLOAT_EQ(v->getEntity()->getScale(), CharacterSwitchView::ITEM_SCALE);
        EXPECT_FLOAT_EQ(v->getNode()->getPositionX(), screen->getPageWidth() * static_cast<float>(i));
        // Drawn over the demo run, never part of it.
        EXPECT_FALSE(v->getEntity()->isCollisionActive());
    }
    RewardsManager::getInstance()->clearFinishedRewards();
}

TEST_F(CharacterSwitchTest, AWornSkinNoCharacterHasOpensOnTheFirstPage) {
    own({"not_a_character"}, "not_a_character");
    open();
    EXPECT_EQ(screen->getPageIndex(), 0);
    EXPECT_TRUE(screen->getView(0)->isAnimeActive());
}

TEST_F(CharacterSwitchTest, SwipesTurnOnePageAgainstTheFingerWithinTheRow) {
    struct Case {
        const char* what;
        int startPage;  ///< -1: the last
        float dx;       ///< in page widths
        int page;       ///< -1: the last
    };
    const Case cases[] = {
        {"left swipe: next page", 1, -0.5f, 2},
        {"right swipe: previous page", 1, 0.5f, 0},
        {"a long swipe still turns one page", 1, -1.9f, 2},
        {"under a third snaps back", 1, -0.3f, 1},
        {"just under a third snaps back", 1, 0.32f, 1},
        {"right on the first page stays", 0, 0.5f, 0},
        {"left on the last page stays", -1, -0.5f, -1},
    };
    own(skins, skins[0]);  // all owned: the select button shows on every page
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int last = static_cast<int>(skins.size()) - 1;
        const int start = c.startPage < 0 ? last : c.startPage;
        const int expected = c.page < 0 ? last : c.page;
        info()->setCurrentSkin(skins[static_cast<size_t>(start)]);
        open();
        ASSERT_EQ(screen->getPageIndex(), start);
        const float pw = screen->getPageWidth();

        // While the finger is down the row follows it from the page it was on.
        eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
        const float dx = c.dx * pw;
        d->handleTouchBegin(3, eng::Vec2(640.f, 400.f));
        d->handleTouchMove(3, eng::Vec2(640.f + dx, 400.f));
        EXPECT_NEAR(screen->getPageLayer()->getPositionX(), dx - pw * static_cast<float>(start), 1e-3f);
        d->handleTouchEnd(3, eng::Vec2(640.f + dx, 400.f));

        EXPECT_EQ(screen->getPageIndex(), expected);
        run(0.3f);
        EXPECT_NEAR(screen->getPageLayer()->getPositionX(), -pw * static_cast<float>(expected), 1e-3f);
        for (int i = 0; i <= last; ++i) EXPECT_EQ(screen->getView(i)->isAnimeActive(), i == expected) << i;
        drop();
    }
}

TEST_F(CharacterSwitchTest, TheSelectButtonShowsOnlyOnOwnedCharacters) {
    own({skins[2]}, skins[0]);
    open();
    const float pw = screen->getPageWidth();
    const bool expected[] = {true, false, true};
    for (int page = 1; page <= 2; ++page) {
        swipe(-0.5f * pw);
        ASSERT_EQ(screen->getPageIndex(), page);
        EXPECT_EQ(screen->getSelectButton()->isVisible(), expected[page]) << page;
        run(0.3f);
    }
}

namespace {

class CharacterPickTest : public CharacterSwitchTest {
protected:
    void SetUp() override {
        CharacterSwitchTest::SetUp();
        own({skins[1]}, skins[0]);
        info()->save();
        skinChanged.heard = 0;
    }
    /// The worn skin as a fresh read of the store finds it (the next process).
    static std::string storedSkin() { return PlayerInfo().getCurrentSkin(); }

    EventCounter skinChanged{BaseEvent::SKIN_CHANGED};
    EventCounter closed{BaseEvent::CLOSE_LAYER};
};

}  // namespace

TEST_F(CharacterPickTest, PickingAnOwnedCharacterWearsItSavesItAndClosesOnce) {
    open();
    swipe(-0.5f * screen->getPageWidth());
    run(0.3f);
    ASSERT_EQ(screen->getPageIndex(), 1);
    CharacterSwitchLayer* opened = screen;
    touchButton(screen->getSelectButton());

    EXPECT_EQ(info()->getCurrentSkin(), skins[1]);
    EXPECT_EQ(skinChanged.heard, 1);
    EXPECT_EQ(storedSkin(), skins[1]) << "the pick is saved at once";
    EXPECT_TRUE(screen->isLeaving());
    EXPECT_FALSE(screen->getPageLayer()->isVisible());

    // Touches during the slide pick nothing more and turn no page.
    touchButton(screen->getSelectButton());
    swipe(-0.5f * screen->getPageWidth());
    EXPECT_EQ(screen->getPageIndex(), 1);
    EXPECT_EQ(skinChanged.heard, 1);

    run(0.6f);
    EXPECT_EQ(closed.heard, 1);
    EXPECT_EQ(closed.closed, opened);
    EXPECT_EQ(opened->getParent(), nullptr);
}

TEST_F(CharacterPickTest, PickingTheWornCharacterStillTellsTheGame) {
    open();
    screen->select();
    EXPECT_EQ(skinChanged.heard, 1);
    EXPECT_EQ(info()->getCurrentSkin(), skins[0]);
    run(0.6f);
    EXPECT_EQ(closed.heard, 1);
}

TEST_F(CharacterPickTest, ASilhouetteIsRefusedAndTheBackWaysPickNothing) {
    struct Case {
        const char* what;
        int way;  ///< 0 select on a silhouette, 1 the back button, 2 the back key
    };
    for (const Case& c : {Case{"select on a silhouette", 0}, Case{"back button", 1}, Case{"back key", 2}}) {
        SCOPED_TRACE(c.what);
        skinChanged.heard = closed.heard = 0;
        const int bodies = world->GetBodyCount();
        open();
        EXPECT_EQ(world->GetBodyCount(), bodies + screen->getPageCount());
        const float pw = screen->getPageWidth();
        swipe(-0.5f * pw);
        swipe(-0.5f * pw);
        run(0.3f);
        ASSERT_EQ(screen->getPageIndex(), 2);
        ASSERT_FALSE(screen->getView(2)->isAvailable());
        if (c.way == 0) screen->select();
        if (c.way == 1) touchButton(screen->getBackButton());
        if (c.way == 2) eng::Director::getInstance()->getEventDispatcher()->dispatchKey(eng::KeyCode::BACK, false);
        // A pick started during the slide changes nothing either.
        screen->select();
        run(0.6f);
        EXPECT_EQ(closed.heard, 1);
        EXPECT_EQ(skinChanged.heard, 0);
        EXPECT_EQ(info()->getCurrentSkin(), skins[0]);
        EXPECT_EQ(storedSkin(), skins[0]);
        // Opened again and again in one world, it leaves no body behind.
        EXPECT_EQ(world->GetBodyCount(), bodies);
    }
}

// --- from the title ------------------------------------------------------------------------

namespace {

class TitleCharacterTest : public HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        buildHero();
        title = TitleLayer::create();
        ASSERT_NE(title, nullptr);
        title->setPlayCallback([this] { ++plays; });
        scene->addChild(title, 100);
        title->customInit(layer, world, player);
    }
    void TearDown() override {
        // As the game does: the title lets go of its bodies before the world goes.
        title->destroyCopter();
        HeroTest::TearDown();
    }
    void run(float seconds) {
        const int n = static_cast<int>(seconds * 60.f + 0.5f);
        for (int i = 0; i < n; ++i) {
            eng::Director::getInstance()->mainLoop(kDt);
            title->update(kDt);
        }
    }
    void tap(const eng::Vec2& at) {
        eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
        d->handleTouchBegin(1, at);
        d->handleTouchEnd(1, at);
    }
    TitleLayer* title = nullptr;
    int plays = 0;
};

}  // namespace

TEST_F(TitleCharacterTest, TheCharacterButtonOpensTheSelectionOnceAndTapsWaitForItToClose) {
    run(4.1f);
    ASSERT_TRUE(title->isReady());
    tap(title->getCharacterButton()->getPosition());
    ASSERT_TRUE(title->isCharacterLayerOpen());
    CharacterSwitchLayer* screen = title->getCharacterLayer();
    EXPECT_FALSE(title->getAimHint()->isVisible());
    EXPECT_FALSE(title->getJumpHint()->isVisible());
    EXPECT_GT(screen->getPageCount(), 0);
    run(0.6f);

    // The button again (under the open screen, so driven directly) opens no second screen.
    title->characterEvent(nullptr, eng::Button::TouchEventType::BEGAN);
    EXPECT_EQ(title->getCharacterLayer(), screen);
    // A tap on the screen is the screen's, not a start of the run.
    tap(eng::Vec2(640.f, 500.f));
    EXPECT_EQ(plays, 0);

    // The pages advance with the title's frames.
    const float before = screen->getView(screen->getPageIndex())->getEntity()->getSkeleton()->getCurrent(0)->getTrackTime();
    run(0.2f);
    EXPECT_GT(screen->getView(screen->getPageIndex())->getEntity()->getSkeleton()->getCurrent(0)->getTrackTime(), before);

    screen->back();
    run(0.6f);
    EXPECT_FALSE(title->isCharacterLayerOpen());
    EXPECT_TRUE(title->getAimHint()->isVisible());
    EXPECT_TRUE(title->getJumpHint()->isVisible());
    EXPECT_TRUE(title->isReady());
    tap(eng::Vec2(640.f, 500.f));
    EXPECT_EQ(plays, 1);
}

TEST_F(TitleCharacterTest, TheWorldCanGoWhileTheSelectionIsOpen) {
    tap(title->getCharacterButton()->getPosition());
    ASSERT_TRUE(title->isCharacterLayerOpen());
    run(0.1f);
    // TearDown destroys the world after destroyCopter; the sanitizers see any body left behind.
    EXPECT_GT(world->GetBodyCount(), 0);
}
