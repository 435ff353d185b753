// The gameplay scene fires the hero's gun by touch and by Shift, updates what flies every
// frame of play and game over, and starts every title with nothing in flight.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "2d/Scene.h"
#include "app/Director.h"
#include "app/Game.h"
#include "app/RunStats.h"
#include "base/Log.h"
#include "data/Gamedata.h"
#include "input/EventDispatcher.h"
#include "io/FileUtils.h"
#include "io/KeyValueStore.h"
#include "physics/PhysicNode.h"
#include "player/Player.h"
#include "ui/GameOver.h"
#include "ui/TitleLayer.h"
#include "weapons/BulletsPool.h"
#include "support/GameScene.h"

namespace {

using gamescene::dispatcher;
using gamescene::frames;
using gamescene::framesUntil;
using gamescene::kDt;
using gamescene::replaceValue;
constexpr int kFinger = 5;

class GameFireTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::getInstance()->reset();
        eng::KeyValueStore::getInstance().open(":memory:");
        savedPaths = eng::FileUtils::getInstance().getSearchPaths();
        eng::FileUtils::getInstance().setSearchPaths({RR_GENERATED_ASSETS, RR_SOURCE_ASSETS});
        std::string data;
        ASSERT_TRUE(eng::FileUtils::readFile(std::string(RR_SOURCE_ASSETS) + "/gamedata.json", data));
        Gamedata::getInstance()->initFromText(data);
        eng::setLogSink([](const std::string&) {}, true);
        // The starting gun all along: a weapon crate on the way would change the rate of fire.
        Player::setWeaponOverride("gun");
        eng::Director::getInstance()->runWithScene(Game::createScene());
        eng::Director::getInstance()->mainLoop(0.f);
        game = Game::current();
        ASSERT_NE(game, nullptr);
        pool = game->getBulletsPool();
        ASSERT_NE(pool, nullptr);
    }
    void TearDown() override {
        Player::setWeaponOverride("");
        eng::Director::getInstance()->reset();
        eng::FileUtils::getInstance().setSearchPaths(savedPaths);
        eng::clearLogSink();
    }
    eng::EventDispatcher* input() { return eng::Director::getInstance()->getEventDispatcher(); }
    /// Past the title's cover, Play, and the landing: the hero runs.
    void startRunning() {
        ASSERT_TRUE(framesUntil([&] { return game->getTitleLayer()->isReady(); }, 400));
        input()->handleTouchBegin(kFinger, eng::Vec2(700.f, 500.f));
        input()->handleTouchEnd(kFinger, eng::Vec2(700.f, 500.f));
        ASSERT_EQ(game->getState(), Game::GAME_STATE_PLAYING);
        Player* player = game->getPlayer();
        ASSERT_TRUE(framesUntil([&] { return player->getState() == Player::PLAYER_RUNNING; }, 600));
    }

    Game* game = nullptr;
    BulletsPool* pool = nullptr;
    std::vector<std::string> savedPaths;
};

TEST_F(GameFireTest, AHeldTouchOrShiftFiresTheHerosGunAndLettingGoStops) {
    ASSERT_NO_FATAL_FAILURE(startRunning());
    const struct {
        const char* input;
        std::function<void(bool)> hold;
    } cases[] = {
        {"touch", [&](bool down) {
             const eng::Vec2 ahead(1000.f, 400.f);
             if (down)
                 input()->handleTouchBegin(kFinger, ahead);
             else
                 input()->handleTouchEnd(kFinger, ahead);
         }},
        {"shift", [&](bool down) { input()->dispatchKey(eng::KeyCode::SHIFT_LEFT, down); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        frames(30);  // past the gun's rate
        const int shots = RunStats::get().shots;
        c.hold(true);
        frames(60);  // one second at the starting gun's 0.25 s: about four shots
        const int fired = RunStats::get().shots - shots;
        EXPECT_GE(fired, 3);
        EXPECT_LE(fired, 5);
        EXPECT_GT(pool->getInFlightCount() + pool->getShellsInFlightCount(), 0);
        c.hold(false);
        frames(1);
        const int after = RunStats::get().shots;
        frames(60);
        EXPECT_EQ(RunStats::get().shots, after) << "no fire input, no shot";
    }
    // What was fired flies on and comes back by itself.
    ASSERT_TRUE(framesUntil([&] { return pool->getInFlightCount() == 0; }, 300));
}

TEST_F(GameFireTest, TheTitleStartsWithNothingInFlight) {
    ASSERT_NO_FATAL_FAILURE(startRunning());
    input()->dispatchKey(eng::KeyCode::SHIFT_LEFT, true);
    ASSERT_TRUE(framesUntil([&] { return pool->getInFlightCount() > 0; }, 60));
    // A fall into a hole while still firing: the game over goes on updating what flies.
    Player* player = game->getPlayer();
    player->getPhysic()->setPosition(player->getPositionX(), -200.f);
    ASSERT_TRUE(framesUntil([&] { return game->getState() == Game::GAME_STATE_GAME_OVER; }, 5));
    input()->dispatchKey(eng::KeyCode::SHIFT_LEFT, false);
    frames(2);
    ASSERT_TRUE(game->getGameOverLayer()->isVisible());
    ASSERT_GT(pool->getInFlightCount() + pool->getShellsInFlightCount(), 0) << "still flying behind the screen";
    game->initTitle();
    EXPECT_EQ(game->getState(), Game::GAME_STATE_TITLE);
    EXPECT_EQ(pool->getInFlightCount(), 0);
    EXPECT_EQ(pool->getShellsInFlightCount(), 0);
}

}  // namespace
