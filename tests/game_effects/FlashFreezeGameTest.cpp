// The flash and the freeze as the gameplay scene drives them: made once with
// the scene, the flash over every screen layer, updated on the title and in
// play, armed at each run start and disarmed by the hero's death; a freeze
// holds the whole run (no world step) and nothing else.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "app/Director.h"
#include "app/Game.h"
#include "app/RunStats.h"
#include "base/Log.h"
#include "effects/FrameFreeze.h"
#include "effects/ReducedFlash.h"
#include "effects/WhiteFlash.h"
#include "events/BaseEvent.h"
#include "events/FrameFreezeEvent.h"
#include "io/FileUtils.h"
#include "io/KeyValueStore.h"
#include "player/Player.h"
#include "support/GameScene.h"
#include "ui/TitleLayer.h"

namespace {

using gamescene::dispatcher;
using gamescene::frames;
using gamescene::framesUntil;

void sendFlash() { BaseEvent(BaseEvent::WHITE_FLASH).dispatch(); }

class FlashFreezeGameTest : public ::testing::Test {
protected:
    void TearDown() override {
        scene.stop();
        ReducedFlash::setChosen(false);
        ReducedFlash::setForced(false);
    }

    /// The scene from the shipped data; `reducedFlash` is stored first when given.
    void start(const char* reducedFlash = nullptr) {
        ASSERT_NO_FATAL_FAILURE(scene.start("effects_flash", {}, [&] {
            if (reducedFlash) eng::KeyValueStore::getInstance().setStringForKey(ReducedFlash::KEY, reducedFlash);
            ReducedFlash::setForced(false);
        }));
        game = scene.game;
        player = game->getPlayer();
        flash = game->getWhiteFlash();
        freeze = game->getFrameFreeze();
        ASSERT_NE(flash, nullptr);
        ASSERT_NE(freeze, nullptr);
    }
    /// From the title to a run with the hero running on the ground.
    void startRunning() {
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_TRUE(framesUntil([&] { return game->getTitleLayer()->isReady(); }, 400));
        dispatcher()->handleTouchBegin(90, eng::Vec2(700.f, 500.f));
        dispatcher()->handleTouchEnd(90, eng::Vec2(700.f, 500.f));
        ASSERT_EQ(game->getState(), Game::GAME_STATE_PLAYING);
        ASSERT_TRUE(framesUntil([&] { return player->getState() == Player::PLAYER_RUNNING; }, 600));
        frames(10);  // the landing's flash is over
    }
    /// The next `n` frames, one letter each: 's' when the world was stepped, '-' when not.
    std::string steps(int n) {
        std::string out;
        for (int i = 0; i < n; ++i) {
            const int before = RunStats::get().physicsSteps;
            frames(1);
            out += RunStats::get().physicsSteps > before ? 's' : '-';
        }
        return out;
    }
    /// Opacity of the flash after each of the next `n` frames, 0 when hidden.
    std::vector<int> fade(int n) {
        std::vector<int> seen;
        for (int i = 0; i < n; ++i) {
            frames(1);
            seen.push_back(flash->isShowing() ? flash->getSprite()->getOpacity() : 0);
        }
        return seen;
    }

    gamescene::SceneRun scene;
    Game* game = nullptr;
    Player* player = nullptr;
    WhiteFlash* flash = nullptr;
    FrameFreeze* freeze = nullptr;
};

TEST_F(FlashFreezeGameTest, TheFlashCoversEveryLayerAndFadesOnTheTitle) {
    ASSERT_NO_FATAL_FAILURE(start());
    eng::Sprite* sprite = flash->getSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getParent(), game);
    for (eng::Node* child : game->getChildren())
        if (child != sprite) {
            EXPECT_LT(child->getLocalZOrder(), sprite->getLocalZOrder());
        }
    EXPECT_FALSE(flash->isShowing());
    EXPECT_TRUE(flash->isActive());  // the title armed it

    ASSERT_EQ(game->getState(), Game::GAME_STATE_TITLE);
    sendFlash();
    EXPECT_EQ(sprite->getOpacity(), 255);
    EXPECT_EQ(fade(4), (std::vector<int>{170, 85, 0, 0}));
}

TEST_F(FlashFreezeGameTest, AFreezeHoldsTheWholeRunThenItGoesOn) {
    ASSERT_NO_FATAL_FAILURE(startRunning());
    ASSERT_EQ(steps(3), "sss");
    FrameFreezeEvent(5, 5).dispatch();  // a soldier bursts
    EXPECT_EQ(steps(4), "ssss");
    const eng::Vec2 hero = player->getPosition();
    EXPECT_EQ(steps(5), "-----");
    EXPECT_EQ(player->getPosition(), hero);  // the frozen frame
    EXPECT_EQ(steps(3), "sss");

    // Without a delay the very next frames stand still.
    FrameFreezeEvent(5, 0).dispatch();
    EXPECT_EQ(steps(4), "----");
    EXPECT_EQ(steps(2), "ss");
}

TEST_F(FlashFreezeGameTest, AFreezeFromTheTitleIsDroppedAtPlay) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(framesUntil([&] { return game->getTitleLayer()->isReady(); }, 400));
    FrameFreezeEvent(10, 0).dispatch();
    EXPECT_EQ(steps(3), "sss");  // the title does not freeze
    dispatcher()->handleTouchBegin(91, eng::Vec2(700.f, 500.f));
    dispatcher()->handleTouchEnd(91, eng::Vec2(700.f, 500.f));
    ASSERT_EQ(game->getState(), Game::GAME_STATE_PLAYING);
    EXPECT_EQ(steps(3), "sss");
}

TEST_F(FlashFreezeGameTest, TheHerosDeathFreezesThenNoFlashUntilTheNextTitle) {
    ASSERT_NO_FATAL_FAILURE(startRunning());
    const int freezes = RunStats::get().freezes;
    player->kill();
    EXPECT_EQ(RunStats::get().freezes, freezes + 1);
    EXPECT_EQ(steps(19), std::string(19, 's'));
    EXPECT_EQ(steps(10), std::string(10, '-'));
    ASSERT_TRUE(framesUntil([&] { return game->getState() == Game::GAME_STATE_GAME_OVER; }, 600));
    EXPECT_FALSE(flash->isActive());
    const int flashes = RunStats::get().flashes;
    for (int i = 0; i < 5; ++i) {
        sendFlash();  // blasts behind the game-over screen
        frames(1);
        EXPECT_FALSE(flash->isShowing());
    }
    EXPECT_EQ(RunStats::get().flashes, flashes);

    game->initTitle();  // the game-over screen's start
    EXPECT_TRUE(flash->isActive());
    sendFlash();
    EXPECT_TRUE(flash->isShowing());
    EXPECT_EQ(RunStats::get().flashes, flashes + 1);
}

TEST_F(FlashFreezeGameTest, TheStoredSettingTurnsTheFlashOffForTheWholeScene) {
    ASSERT_NO_FATAL_FAILURE(start("true"));
    EXPECT_TRUE(ReducedFlash::isOn());
    const int flashes = RunStats::get().flashes;
    sendFlash();
    EXPECT_FALSE(flash->isShowing());
    EXPECT_EQ(fade(3), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(RunStats::get().flashes, flashes);
}

}  // namespace
