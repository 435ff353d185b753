// The first playable run through the real gameplay scene: the demo under the
// title, the tap, the drop with the landing explosion, the run and the jump,
// the fall into a hole and the game over.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "2d/Button.h"
#include "2d/Scene.h"
#include "app/Director.h"
#include "app/Game.h"
#include "app/RunStats.h"
#include "2d/Label.h"
#include "events/BaseEvent.h"
#include "base/Log.h"
#include "data/Gamedata.h"
#include "data/GameplayData.h"
#include "input/EventDispatcher.h"
#include "io/FileUtils.h"
#include "io/KeyValueStore.h"
#include "physics/ExplosiveSensor.h"
#include "physics/PhysicNode.h"
#include "progression/ScoreInfo.h"
#include "state/AdsInfo.h"
#include "state/CoinsInfo.h"
#include "state/GameInfo.h"
#include "ui/GameOver.h"
#include "player/Player.h"
#include "player/PlayerCamera.h"
#include "ui/TitleLayer.h"
#include "ui/TitleCopter.h"
#include "support/GameScene.h"

namespace {

using gamescene::dispatcher;
using gamescene::frames;
using gamescene::framesUntil;
using gamescene::kDt;
using gamescene::replaceValue;

class GameFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::getInstance()->reset();
        eng::KeyValueStore::getInstance().open(":memory:");
        // The shipped data, with a camera spring stiff enough to keep up with the
        // demo's 1000 pixels per second, so the world streams under the hero.
        dataDir = std::filesystem::temp_directory_path() / ("rr_hero_flow_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dataDir);
        std::string text;
        ASSERT_TRUE(eng::FileUtils::readFile(std::string(RR_SOURCE_ASSETS) + "/gamedata.json", text));
        const std::string key = "\"camera_force_coef\":";
        const size_t at = text.find(key);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, text.find(',', at) - at, key + " 5.0");
        ASSERT_NO_FATAL_FAILURE(gamescene::useGameData(dataDir, text, savedPaths));
        eng::setLogSink([](const std::string&) {}, true);
        eng::Director::getInstance()->runWithScene(Game::createScene());
        eng::Director::getInstance()->mainLoop(0.f);
        game = Game::current();
        ASSERT_NE(game, nullptr);
        player = game->getPlayer();
        ASSERT_NE(player, nullptr);
    }
    void TearDown() override {
        eng::Director::getInstance()->reset();
        eng::FileUtils::getInstance().setSearchPaths(savedPaths);
        eng::clearLogSink();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    void tap(const eng::Vec2& at = eng::Vec2(700.f, 500.f)) {
        eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
        d->handleTouchBegin(7, at);
        d->handleTouchEnd(7, at);
    }
    /// From the title: past the cover, Play, the landing, then a fall into a hole.
    void playUntilGameOver() {
        ASSERT_TRUE(framesUntil([&] { return game->getTitleLayer()->isReady(); }, 400));
        tap();
        ASSERT_EQ(game->getState(), Game::GAME_STATE_PLAYING);
        ASSERT_TRUE(framesUntil([&] { return player->getState() == Player::PLAYER_RUNNING; }, 600));
        player->getPhysic()->setPosition(player->getPositionX(), -200.f);
        ASSERT_TRUE(framesUntil([&] { return game->getState() == Game::GAME_STATE_GAME_OVER; }, 5));
    }
    /// The centre of a button in screen coordinates.
    static eng::Vec2 centreOf(eng::Button* b) { return b->getParent()->convertToWorldSpace(b->getPosition()); }

    std::filesystem::path dataDir;
    std::vector<std::string> savedPaths;
    Game* game = nullptr;
    Player* player = nullptr;
};

}  // namespace

TEST_F(GameFlowTest, TitleDemoTapLandingRunJumpAndFallIntoAHole) {
    // The demo: the hero hangs from the helicopter and the world streams by.
    ASSERT_EQ(game->getState(), Game::GAME_STATE_TITLE);
    TitleLayer* title = game->getTitleLayer();
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(player->isDemoMode());
    const float startX = player->getPositionX();
    frames(60);
    EXPECT_NEAR(player->getPositionX() - startX, 1000.f, 20.f);
    EXPECT_NEAR(player->getPositionY(), Player::BASE_HEIGHT, 10.f);
    EXPECT_NEAR(title->getCopter()->getPositionX(), player->getPositionX() - 2.f, 1e-3f);
    // The camera keeps him on screen.
    EXPECT_TRUE(PlayerCamera::getInstance()->isVisible(player->getPosition(), eng::Vec2()));

    tap();  // the cover is still up
    frames(1);
    EXPECT_EQ(game->getState(), Game::GAME_STATE_TITLE);

    frames(200);  // past the 4 s fade
    const RunStats before = RunStats::get();
    tap();
    EXPECT_EQ(game->getState(), Game::GAME_STATE_PLAYING);
    EXPECT_FALSE(player->isDemoMode());
    EXPECT_FALSE(title->isVisible());
    EXPECT_EQ(title->getCopter()->getFollowedPlayer(), nullptr);

    // The drop ends in the landing explosion, which breaks the ground it reaches.
    ExplosiveSensor* sensor = player->getFallSensor();
    ASSERT_TRUE(framesUntil([&] { return sensor->getState() == ExplosiveSensor::STATE_EXPLODING; }, 300));
    EXPECT_GT(player->getPositionY(), 0.f);
    frames(10);
    EXPECT_GT(RunStats::get().blocksDestroyed, before.blocksDestroyed);

    // Running on, and a jump from the space key once on the ground.
    ASSERT_TRUE(framesUntil([&] { return player->getState() == Player::PLAYER_RUNNING; }, 600));
    eng::Director::getInstance()->getEventDispatcher()->dispatchKey(eng::KeyCode::SPACE, true);
    EXPECT_EQ(player->getState(), Player::PLAYER_JUMPING);
    eng::Director::getInstance()->getEventDispatcher()->dispatchKey(eng::KeyCode::SPACE, false);
    frames(5);
    EXPECT_GT(player->getSpeedY(), 0.f);

    // Over a hole: below -100 the run ends, with lives left.
    ASSERT_GT(player->getLife(), 0);
    player->getPhysic()->setPosition(player->getPositionX(), -200.f);
    frames(2);
    EXPECT_EQ(game->getState(), Game::GAME_STATE_GAME_OVER);
    frames(60);  // the world goes on behind the game over
    EXPECT_EQ(game->getState(), Game::GAME_STATE_GAME_OVER);
}

TEST_F(GameFlowTest, TheJumpButtonOfTheFirstSchemeStartsJumps) {
    ASSERT_EQ(Gamedata::getInstance()->getGameplayData()->getGameplayType(), Game::GAMEPLAY_JUMP_BUTTON);
    frames(250);
    tap();
    ASSERT_EQ(game->getState(), Game::GAME_STATE_PLAYING);
    ASSERT_TRUE(framesUntil([&] { return player->getState() == Player::PLAYER_RUNNING; }, 600));
    // The button sits 10 units from the lower-left corner; a press on it jumps.
    eng::Button* button = nullptr;
    for (eng::Node* child : game->getChildren())
        if (auto* b = dynamic_cast<eng::Button*>(child)) button = b;
    ASSERT_NE(button, nullptr);
    const eng::Size size = button->getContentSize() * 0.3f;
    EXPECT_FLOAT_EQ(button->getPositionX(), 10.f + size.width / 2.f);
    EXPECT_FLOAT_EQ(button->getPositionY(), 10.f + size.height / 2.f);
    eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
    d->handleTouchBegin(3, button->getPosition());
    EXPECT_EQ(player->getState(), Player::PLAYER_JUMPING);
    d->handleTouchEnd(3, button->getPosition());
    EXPECT_EQ(player->getState(), Player::PLAYER_JUMPING);
}

TEST_F(GameFlowTest, GameOverSavesTheRunOnceShowsItAndStartReturnsToTheTitle) {
    GameOver* screen = game->getGameOverLayer();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->isVisible());
    GameInfo* info = GameInfo::getInstance();
    eng::KeyValueStore& store = eng::KeyValueStore::getInstance();
    const std::string bestKey = GameInfo::getSaveKey(ScoreInfo::MAX_SCORE_KEY);
    const std::string coinsKey = GameInfo::getSaveKey(CoinsInfo::COINS_KEY);
    ASSERT_NE(bestKey, ScoreInfo::MAX_SCORE_KEY);  // versioned by the shipped data

    ASSERT_NO_FATAL_FAILURE(playUntilGameOver());
    const int runs = info->getRewardedVideoAdsInfo()->getRunsCount();
    // Points of the run (above any best score so far) and coins picked up, just before the end.
    info->getScoreInfo()->addScore(5000000, false);
    const int points = info->getScoreInfo()->getScore() + info->getScoreInfo()->getTempScore();
    info->getCoinsInfo()->addCoins(7);
    const int coins = info->getCoinsInfo()->getCoins();
    frames(1);  // the first game-over frame

    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(info->getRewardedVideoAdsInfo()->getRunsCount(), runs + 1);
    EXPECT_EQ(info->getScoreInfo()->getMaxScore(), points);
    EXPECT_EQ(store.getIntegerForKey(bestKey.c_str(), -1), points);
    EXPECT_EQ(store.getIntegerForKey(coinsKey.c_str(), -1), coins);
    ASSERT_NE(screen->getScoreLabel(), nullptr);
    EXPECT_EQ(screen->getScoreLabel()->getString(), "Score : " + std::to_string(points));
    EXPECT_EQ(screen->getBestScoreLabel()->getString(), "High score : " + std::to_string(points));
    EXPECT_EQ(screen->getTitleLabel()->getString(), "Game Over");
    EXPECT_EQ(info->getScoreInfo()->getScore(), 0);  // the next run starts from zero

    // Later frames of the same game over neither save nor count again.
    store.deleteKey(bestKey.c_str());
    store.deleteKey(coinsKey.c_str());
    frames(90);
    EXPECT_EQ(game->getState(), Game::GAME_STATE_GAME_OVER);
    EXPECT_FALSE(store.hasKey(bestKey.c_str()));
    EXPECT_FALSE(store.hasKey(coinsKey.c_str()));
    EXPECT_EQ(info->getRewardedVideoAdsInfo()->getRunsCount(), runs + 1);
    EXPECT_EQ(screen->getOpacity(), 255);  // faded in

    // Start, as soon as the finger lands on it: back to the title with a fresh demo.
    eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
    ASSERT_NE(screen->getStartButton(), nullptr);
    const eng::Vec2 start = centreOf(screen->getStartButton());
    d->handleTouchBegin(4, start);
    EXPECT_EQ(game->getState(), Game::GAME_STATE_TITLE);
    EXPECT_FALSE(screen->isVisible());
    EXPECT_TRUE(player->isDemoMode());
    d->handleTouchEnd(4, start);
    frames(1);
    EXPECT_EQ(game->getState(), Game::GAME_STATE_TITLE);  // the same finger does not also start a run

    // The next game over shows the screen and saves again; a new skin then leaves it for the title.
    ASSERT_NO_FATAL_FAILURE(playUntilGameOver());
    frames(1);
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(info->getRewardedVideoAdsInfo()->getRunsCount(), runs + 2);
    EXPECT_TRUE(store.hasKey(coinsKey.c_str()));  // the best score stands: it is not written again
    BaseEvent(BaseEvent::SKIN_CHANGED).dispatch();
    EXPECT_EQ(game->getState(), Game::GAME_STATE_TITLE);
    EXPECT_FALSE(screen->isVisible());
}

TEST_F(GameFlowTest, GameOverButtonsWithoutACallback) {
    // A screen of its own, with no restart call-back, over the running title.
    GameOver* screen = GameOver::create();
    ASSERT_NE(screen, nullptr);
    game->getParent()->addChild(screen, 500);
    screen->display(game->getWorld());
    frames(1);
    ASSERT_NE(screen->getStartButton(), nullptr);
    // The three buttons sit in a row, left to right, on screen.
    const eng::Vec2 options = centreOf(screen->getOptionsButton());
    const eng::Vec2 leaderboard = centreOf(screen->getLeaderboardButton());
    const eng::Vec2 start = centreOf(screen->getStartButton());
    EXPECT_LT(options.x, leaderboard.x);
    EXPECT_LT(leaderboard.x, start.x);
    EXPECT_GT(options.x, 0.f);
    EXPECT_LT(start.x, eng::Director::getInstance()->getVisibleSize().width);
    EXPECT_FLOAT_EQ(options.y, start.y);

    std::vector<std::string> lines;
    eng::setLogSink([&](const std::string& line) { lines.push_back(line); }, true);
    eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
    d->handleTouchBegin(5, start);
    d->handleTouchEnd(5, start);
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(game->getState(), Game::GAME_STATE_TITLE);
    d->handleTouchBegin(6, leaderboard);
    d->handleTouchEnd(6, leaderboard);
    int shown = 0;
    for (const std::string& line : lines) shown += line.find("showLeaderboards") != std::string::npos;
    EXPECT_EQ(shown, 1);
    eng::setLogSink([](const std::string&) {}, true);
}
