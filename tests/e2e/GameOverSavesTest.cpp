// The whole game in this process, from the title to a game over: what the first
// game-over frame saves reaches the store as one transaction.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "2d/Scene.h"
#include "app/Director.h"
#include "app/Game.h"
#include "base/Log.h"
#include "input/EventDispatcher.h"
#include "io/FileUtils.h"
#include "io/KeyValueStore.h"
#include "player/Player.h"
#include "ui/GameOver.h"
#include "ui/TitleLayer.h"
#include "world/TileData.h"

namespace {

// Steps the real game through the director's main loop, one sixtieth of a second per frame, and
// counts the store's commits around chosen frames. The fixture builds the scene on an in-memory
// store and puts the shared engine state back afterwards. The test must pass through title, play
// and death in that order, since each step waits for the state the one before it leads to.
class GameOverSavesTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::getInstance()->reset();
        // Opened before the scene is created, so that whatever the game loads or saves goes to
        // memory and not to a save file.
        eng::KeyValueStore::getInstance().open(":memory:");
        savedPaths = eng::FileUtils::getInstance().getSearchPaths();
        eng::FileUtils::getInstance().setSearchPaths({RR_GENERATED_ASSETS, RR_SOURCE_ASSETS});
        eng::setLogSink([](const std::string&) {}, true);
        eng::Director::getInstance()->runWithScene(Game::createScene());
        // A frame of zero length lets the director take up the scene before the current game is
        // read.
        eng::Director::getInstance()->mainLoop(0.f);
        game = Game::current();
    }
    void TearDown() override {
        eng::Director::getInstance()->reset();
        eng::FileUtils::getInstance().setSearchPaths(savedPaths);
        eng::clearLogSink();
    }
    // Runs a frame before each check, so at least one passes even if done() already holds. A limit
    // of 600 is ten seconds of game time.
    bool framesUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            eng::Director::getInstance()->mainLoop(1.f / 60.f);
            if (done()) return true;
        }
        return false;
    }

    std::vector<std::string> savedPaths;
    Game* game = nullptr;
};

TEST_F(GameOverSavesTest, TheFirstGameOverFrameSavesInOneTransaction) {
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(framesUntil([&] { return game->getTitleLayer()->isReady(); }, 600));
    eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
    d->handleTouchBegin(7, eng::Vec2(700.f, 500.f));
    d->handleTouchEnd(7, eng::Vec2(700.f, 500.f));
    ASSERT_EQ(game->getState(), Game::GAME_STATE_PLAYING);
    ASSERT_TRUE(framesUntil([&] { return game->getPlayer()->getState() == Player::PLAYER_RUNNING; }, 600));
    game->getPlayer()->kill();
    ASSERT_TRUE(framesUntil([&] { return game->getState() == Game::GAME_STATE_GAME_OVER; }, 600));
    // The state changes a frame before the layer shows, which leaves the saving frame still to
    // come and lets it be measured alone.
    ASSERT_FALSE(game->getGameOverLayer()->isVisible());

    eng::KeyValueStore& store = eng::KeyValueStore::getInstance();
    // With the key removed, finding it again after the frame proves that this frame wrote it.
    store.deleteKey(TileData::SURROUNDING_KEY);
    const unsigned long before = store.getCommitCount();
    eng::Director::getInstance()->mainLoop(1.f / 60.f);  // the first frame of the game over
    ASSERT_TRUE(game->getGameOverLayer()->isVisible());
    EXPECT_EQ(store.getCommitCount() - before, 1u);
    EXPECT_FALSE(store.isInBatch());
    EXPECT_TRUE(store.hasKey(TileData::SURROUNDING_KEY));  // the saves did happen

    // The next frames of the game over save nothing.
    const unsigned long after = store.getCommitCount();
    // The condition never holds, so all 30 frames run and the result is false.
    ASSERT_FALSE(framesUntil([&] { return false; }, 30));
    EXPECT_EQ(store.getCommitCount(), after);
}

}  // namespace
