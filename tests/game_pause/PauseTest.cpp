// Pausing a run and asking before leaving, in the real gameplay scene: the
// frozen run behind the pause screen, the rise before it resumes, the back key
// (pause and resume in a run, the leave confirmation elsewhere), the missions
// shown, and the events the panels send.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "2d/Button.h"
#include "2d/Label.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "app/Application.h"
#include "app/AppDelegate.h"
#include "app/Director.h"
#include "app/Game.h"
#include "app/RunStats.h"
#include "base/Log.h"
#include "events/CloseLayerEvent.h"
#include "events/Listener.h"
#include "input/EventDispatcher.h"
#include "io/FileUtils.h"
#include "io/KeyValueStore.h"
#include "player/Player.h"
#include "progression/MissionsData.h"
#include "progression/MissionsManager.h"
#include "progression/ScoreInfo.h"
#include "state/GameInfo.h"
#include "ui/InGameLayer.h"
#include "ui/LeaveConfirmationLayer.h"
#include "ui/MissionView.h"
#include "ui/PauseLayer.h"
#include "ui/TitleLayer.h"
#include "support/GameScene.h"

namespace {

using gamescene::dispatcher;
using gamescene::frames;
using gamescene::framesUntil;

/// Frames of a 0.5 s slide at 1/60 s, with a frame to spare.
constexpr int kSlideFrames = 31;

/// Counts the events of one type.
struct EventCounter : Listener {
    explicit EventCounter(BaseEvent::EVENT_TYPE type) : Listener(type) {}
    void notify(BaseEvent& event) override {
        ++count;
        if (event.getType() == BaseEvent::CLOSE_LAYER) lastClosed = static_cast<CloseLayerEvent&>(event).getLayer();
    }
    int count = 0;
    eng::Layer* lastClosed = nullptr;
};

/// Shown, and every parent up to the scene shown.
bool onScreen(const eng::Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

/// Where a node's centre is on the screen (design units).
eng::Vec2 screenCentre(const eng::Node* node) {
    const eng::Rect box = node->getBoundingBox();
    return node->getParent()->convertToWorldSpace(eng::Vec2(box.getMidX(), box.getMidY()));
}

/// A tap (down and up) at a node's centre.
void tap(const eng::Node* node, int id = 70) {
    const eng::Vec2 at = screenCentre(node);
    dispatcher()->handleTouchBegin(id, at);
    dispatcher()->handleTouchEnd(id, at);
}

void pressBack() {
    dispatcher()->dispatchKey(eng::KeyCode::BACK, true);
    dispatcher()->dispatchKey(eng::KeyCode::BACK, false);
}

class PauseTest : public ::testing::Test {
protected:
    void TearDown() override {
        LeaveConfirmationLayer::setQuitHandler(nullptr);
        scene.stop();
    }

    /// The gameplay scene from the shipped data, on the title.
    void start() {
        ASSERT_NO_FATAL_FAILURE(scene.start("pause"));
        game = scene.game;
        pause = game->getPauseLayer();
        ASSERT_NE(pause, nullptr);
        ASSERT_EQ(pause->getParent(), game);
        ASSERT_EQ(pause->getLocalZOrder(), 200);
        ASSERT_TRUE(framesUntil([&] { return game->getTitleLayer()->isReady(); }, 400));
    }

    /// From the title to a run with the hero running on the ground.
    void play() {
        dispatcher()->handleTouchBegin(90, eng::Vec2(700.f, 500.f));
        dispatcher()->handleTouchEnd(90, eng::Vec2(700.f, 500.f));
        ASSERT_EQ(game->getState(), Game::GAME_STATE_PLAYING);
        ASSERT_TRUE(framesUntil([&] { return game->getPlayer()->getState() == Player::PLAYER_RUNNING; }, 600));
    }

    /// Pause screen down and still.
    void waitForDrop() { frames(kSlideFrames); ASSERT_EQ(pause->getPosition(), eng::Vec2(0.f, 0.f)); }

    gamescene::SceneRun scene;
    Game* game = nullptr;
    PauseLayer* pause = nullptr;
};

TEST_F(PauseTest, PausedRunStandsStillWithItsComboUntilTheRiseHasEnded) {
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_FALSE(pause->isDisplayed());
    EXPECT_EQ(pause->getChildrenCount(), 0u) << "nothing on the screen until a pause";
    ASSERT_NO_FATAL_FAILURE(play());
    frames(5);

    // A chain in progress: its points are held, not banked.
    ScoreInfo* score = GameInfo::getInstance()->getScoreInfo();
    score->addScore(40, true);
    score->addScore(40, true);
    const int tempScore = score->getTempScore(), combo = score->getCombo(), banked = score->getScore();
    ASSERT_GT(tempScore, 0);

    InGameLayer* hud = game->getInGameLayer();
    ASSERT_TRUE(onScreen(hud->getPauseButton()));
    tap(hud->getPauseButton());
    ASSERT_TRUE(pause->isDisplayed());
    EXPECT_FALSE(onScreen(hud->getPauseButton()));
    EXPECT_EQ(pause->getPosition().y, eng::Director::getInstance()->getVisibleSize().height) << "drops from above";

    const float heroX = game->getPlayer()->getPositionX();
    const int steps = RunStats::get().physicsSteps;
    // Five seconds behind the screen: far past any combo time-out.
    frames(300);
    EXPECT_EQ(game->getPlayer()->getPositionX(), heroX);
    EXPECT_EQ(RunStats::get().physicsSteps, steps);
    EXPECT_EQ(score->getTempScore(), tempScore);
    EXPECT_EQ(score->getCombo(), combo);
    EXPECT_EQ(score->getScore(), banked);
    EXPECT_EQ(pause->getPosition(), eng::Vec2(0.f, 0.f));
    EXPECT_TRUE(onScreen(pause->getTitleLabel()));
    EXPECT_EQ(pause->getTitleLabel()->getString(), "PAUSE");

    EventCounter resumes(BaseEvent::RESUME);
    tap(pause->getResumeButton());
    EXPECT_TRUE(pause->isRising());
    tap(pause->getResumeButton(), 71);  // a second tap during the rise changes nothing
    frames(kSlideFrames - 3);
    EXPECT_TRUE(pause->isDisplayed()) << "the run waits for the rise";
    EXPECT_EQ(RunStats::get().physicsSteps, steps);
    EXPECT_EQ(resumes.count, 0);
    ASSERT_TRUE(framesUntil([&] { return !pause->isDisplayed(); }, 5));
    EXPECT_EQ(resumes.count, 1);
    EXPECT_EQ(pause->getChildrenCount(), 0u);
    EXPECT_TRUE(onScreen(hud->getPauseButton()));

    frames(2);
    EXPECT_GT(RunStats::get().physicsSteps, steps);
    EXPECT_GT(game->getPlayer()->getPositionX(), heroX);
}

TEST_F(PauseTest, BackKeyPausesAndResumesARunAndAsksBeforeLeavingElsewhere) {
    ASSERT_NO_FATAL_FAILURE(start());
    EventCounter closes(BaseEvent::CLOSE_LAYER);
    int quits = 0;
    LeaveConfirmationLayer::setQuitHandler([&] { ++quits; });

    // The title: the question, with the demo running behind it.
    pressBack();
    LeaveConfirmationLayer* leave = game->getLeaveConfirmation();
    ASSERT_NE(leave, nullptr);
    EXPECT_EQ(leave->getParent(), game);
    EXPECT_EQ(leave->getLocalZOrder(), 300);
    EXPECT_FALSE(game->isBackKeyEnabled());
    EXPECT_FALSE(pause->isDisplayed()) << "no pause outside a run";
    const int steps = RunStats::get().physicsSteps;
    frames(kSlideFrames);
    EXPECT_EQ(RunStats::get().physicsSteps, steps + kSlideFrames);
    EXPECT_EQ(leave->getQuestionLabel()->getString(), "Quit game?");
    EXPECT_EQ(leave->getLeaveLabel()->getString(), "leave");
    // A tap that is not on a button stays on the panel: the run does not start.
    dispatcher()->handleTouchBegin(5, eng::Vec2(700.f, 500.f));
    dispatcher()->handleTouchEnd(5, eng::Vec2(700.f, 500.f));
    EXPECT_EQ(game->getState(), Game::GAME_STATE_TITLE);

    // The back key again closes it (no second panel), and CLOSE_LAYER comes once.
    pressBack();
    EXPECT_EQ(game->getLeaveConfirmation(), leave);
    frames(kSlideFrames);
    EXPECT_EQ(closes.count, 1);
    EXPECT_EQ(closes.lastClosed, leave);
    EXPECT_EQ(game->getLeaveConfirmation(), nullptr);
    EXPECT_TRUE(game->isBackKeyEnabled());
    frames(60);
    EXPECT_EQ(closes.count, 1);

    // Once closed, the key opens a new one; "leave" quits at the first touch.
    pressBack();
    leave = game->getLeaveConfirmation();
    ASSERT_NE(leave, nullptr);
    frames(kSlideFrames);
    tap(leave->getLeaveButton());
    EXPECT_EQ(quits, 1);
    // Its own back button closes it too.
    tap(leave->getBackButton());
    frames(kSlideFrames);
    EXPECT_EQ(game->getLeaveConfirmation(), nullptr);
    EXPECT_EQ(closes.count, 2);
    EXPECT_EQ(quits, 1);

    // In a run: the key pauses, and again resumes once the screen is up.
    ASSERT_NO_FATAL_FAILURE(play());
    pressBack();
    EXPECT_TRUE(pause->isDisplayed());
    EXPECT_EQ(game->getLeaveConfirmation(), nullptr);
    EXPECT_FALSE(onScreen(game->getInGameLayer()->getPauseButton()));
    ASSERT_NO_FATAL_FAILURE(waitForDrop());
    pressBack();
    EXPECT_TRUE(pause->isRising());
    ASSERT_TRUE(framesUntil([&] { return !pause->isDisplayed(); }, kSlideFrames + 2));
    EXPECT_TRUE(onScreen(game->getInGameLayer()->getPauseButton()));
}

TEST_F(PauseTest, EachPauseShowsOneCopyOfTheCurrentMissions) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(play());
    MissionsData* current = MissionsManager::getInstance()->getCurrentMissionsData();
    ASSERT_EQ(current->size(), 3u) << "the shipped data fills three slots";
    // The views, top to bottom, stack down from the middle with 5-unit gaps.
    BaseEvent(BaseEvent::PAUSE).dispatch();
    ASSERT_NO_FATAL_FAILURE(waitForDrop());
    ASSERT_EQ(pause->getShownMissions(), 3);
    const size_t children = pause->getChildrenCount();
    const float h = eng::Director::getInstance()->getVisibleSize().height;
    for (int i = 0; i < 3; ++i) {
        MissionView* view = pause->getMissionViews()[(size_t)i];
        EXPECT_EQ(view->getParent(), pause);
        EXPECT_TRUE(onScreen(view));
        EXPECT_NEAR(view->getPositionY(), h / 2.f - (float)i * (view->getHeight() + 5.f), 1e-3f) << i;
    }

    // A second PAUSE, here in the middle of the rise: the same screen again, the drop replayed, no RESUME.
    EventCounter resumes(BaseEvent::RESUME);
    pause->resume();
    frames(10);
    BaseEvent(BaseEvent::PAUSE).dispatch();
    EXPECT_FALSE(pause->isRising());
    EXPECT_EQ(pause->getChildrenCount(), children);
    EXPECT_EQ(pause->getShownMissions(), 3);
    frames(90);
    EXPECT_TRUE(pause->isDisplayed());
    EXPECT_EQ(pause->getPosition(), eng::Vec2(0.f, 0.f));
    EXPECT_EQ(resumes.count, 0);

    // Fewer current missions: only that many views.
    for (size_t keep : {1u, 0u}) {
        SCOPED_TRACE(keep);
        std::vector<std::unique_ptr<Mission>> all = current->release();
        for (size_t i = 0; i < keep; ++i) current->addMission(std::move(all[i]));
        BaseEvent(BaseEvent::PAUSE).dispatch();
        EXPECT_EQ(pause->getShownMissions(), (int)keep);
        EXPECT_EQ(pause->getChildrenCount(), children - 3 + keep);
        for (size_t i = keep; i < 3; ++i) EXPECT_EQ(pause->getMissionViews()[i]->getParent(), nullptr);
    }
}

TEST_F(PauseTest, OnlyARunPausesAndTheForegroundLeavesItPaused) {
    ASSERT_NO_FATAL_FAILURE(start());
    AppDelegate* app = dynamic_cast<AppDelegate*>(eng::Application::getInstance());
    std::unique_ptr<AppDelegate> own;
    if (!app) {
        own = std::make_unique<AppDelegate>();
        app = own.get();
    }
    // The title ignores a pause, whatever sends it.
    BaseEvent(BaseEvent::PAUSE).dispatch();
    app->applicationDidEnterBackground();
    app->applicationWillEnterForeground();
    frames(2);
    EXPECT_FALSE(pause->isDisplayed());
    EXPECT_EQ(game->getState(), Game::GAME_STATE_TITLE);

    // Losing the focus in a run: the screen opens once and stays after the focus comes back.
    ASSERT_NO_FATAL_FAILURE(play());
    EventCounter pauses(BaseEvent::PAUSE);
    app->applicationDidEnterBackground();
    EXPECT_EQ(pauses.count, 1);
    EXPECT_TRUE(pause->isDisplayed());
    app->applicationWillEnterForeground();
    frames(120);
    EXPECT_TRUE(pause->isDisplayed());
    EXPECT_EQ(pause->getPosition(), eng::Vec2(0.f, 0.f));

    // A finger on the screen belongs to it: the run under it gets no aim.
    dispatcher()->handleTouchBegin(3, eng::Vec2(1000.f, 500.f));
    EXPECT_EQ(game->getAimTouch(), nullptr);
    dispatcher()->handleTouchEnd(3, eng::Vec2(1000.f, 500.f));

    // After the run: the game over ignores a pause.
    pause->resume();
    ASSERT_TRUE(framesUntil([&] { return !pause->isDisplayed(); }, kSlideFrames + 2));
    game->getPlayer()->kill();
    ASSERT_TRUE(framesUntil([&] { return game->getState() == Game::GAME_STATE_GAME_OVER; }, 300));
    BaseEvent(BaseEvent::PAUSE).dispatch();
    EXPECT_FALSE(pause->isDisplayed());
}

}  // namespace
