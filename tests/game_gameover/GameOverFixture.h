#pragma once
// The real gameplay scene over a save file of its own, driven to the edge of a
// game over: the run has ended (the state is game over) and the next frame is
// the first of the game-over screen, which closes the run's bookkeeping.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/Director.h"
#include "app/Game.h"
#include "base/Log.h"
#include "io/FileUtils.h"
#include "io/KeyValueStore.h"
#include "physics/PhysicNode.h"
#include "player/Player.h"
#include "support/GameScene.h"
#include "ui/GameOver.h"
#include "ui/TitleLayer.h"

namespace gameover {

/// Every row of a save file, key to SQL-quoted value ("" when the file cannot be read).
inline std::map<std::string, std::string> dump(const std::string& path) {
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, quote(value) FROM kv", -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                rows[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
                    reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return rows;
}

class GameOverFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("rr_gameover_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        savePath = (dir / "save.db").string();
        eng::Director::getInstance()->reset();
        ASSERT_TRUE(eng::KeyValueStore::getInstance().open(savePath));
        savedPaths = eng::FileUtils::getInstance().getSearchPaths();
        eng::FileUtils::getInstance().setSearchPaths({RR_GENERATED_ASSETS, RR_SOURCE_ASSETS});
        eng::setLogSink([](const std::string&) {}, true);
        eng::Director::getInstance()->runWithScene(Game::createScene());
        eng::Director::getInstance()->mainLoop(0.f);
        game = Game::current();
        ASSERT_NE(game, nullptr);
    }
    void TearDown() override {
        eng::KeyValueStore::getInstance().setWriteHook(nullptr);
        eng::Director::getInstance()->reset();
        eng::KeyValueStore::getInstance().open(":memory:");
        eng::FileUtils::getInstance().setSearchPaths(savedPaths);
        eng::clearLogSink();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void tap(const eng::Vec2& at) {
        gamescene::dispatcher()->handleTouchBegin(7, at);
        gamescene::dispatcher()->handleTouchEnd(7, at);
    }
    /// From the title: Play, the landing, then a fall into a hole; stops on the last frame
    /// before the game-over screen.
    void playUntilGameOver() {
        ASSERT_TRUE(gamescene::framesUntil([&] { return game->getTitleLayer()->isReady(); }, 600));
        tap(eng::Vec2(700.f, 500.f));
        ASSERT_EQ(game->getState(), Game::GAME_STATE_PLAYING);
        Player* player = game->getPlayer();
        ASSERT_TRUE(gamescene::framesUntil([&] { return player->getState() == Player::PLAYER_RUNNING; }, 600));
        player->getPhysic()->setPosition(player->getPositionX(), -200.f);
        ASSERT_TRUE(gamescene::framesUntil([&] { return game->getState() == Game::GAME_STATE_GAME_OVER; }, 5));
        ASSERT_FALSE(game->getGameOverLayer()->isVisible());
    }
    /// The centre of a node in screen coordinates.
    static eng::Vec2 centreOf(eng::Node* n) { return n->getParent()->convertToWorldSpace(n->getPosition()); }

    std::filesystem::path dir;
    std::string savePath;
    std::vector<std::string> savedPaths;
    Game* game = nullptr;
};

}  // namespace gameover
