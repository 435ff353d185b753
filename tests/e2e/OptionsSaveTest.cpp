// The options panel through the real host: a run driven by an input file ends
// (K, with the developer keys), opens the options from the game-over screen and
// turns the sound off; the next process reads it off, which its own game over
// shows by writing it back off.
//
// Where the buttons are is asked of the game itself, in this process, at the
// host's window size, so the input file follows the layout.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "HostProcess.h"
#include "app/Director.h"
#include "app/Game.h"
#include "base/Log.h"
#include "input/EventDispatcher.h"
#include "io/FileUtils.h"
#include "io/KeyValueStore.h"
#include "player/Player.h"
#include "ui/GameOver.h"
#include "ui/OnOffButton.h"
#include "ui/OptionLayer.h"
#include "ui/TitleLayer.h"

namespace {

using e2e::runHost;
using e2e::TempDir;

/// The stored value of `key` as SQL text ("" when missing).
std::string storedValue(const std::string& path, const char* key) {
    std::string value;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT quote(value) FROM kv WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(st) == SQLITE_ROW) value = (const char*)sqlite3_column_text(st, 0);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return value;
}

struct Layout {
    eng::Vec2 options;   ///< the game-over screen's options button
    eng::Vec2 soundOff;  ///< the panel's sound "off" button, once it has slid in
};

eng::Vec2 centreOf(eng::Node* n) { return n->getParent()->convertToWorldSpace(n->getPosition()); }

/// Plays to a game over in this process and reads where the two buttons are.
void readLayout(Layout& out) {
    eng::Director* director = eng::Director::getInstance();
    director->reset();
    eng::KeyValueStore::getInstance().open(":memory:");
    const std::vector<std::string> savedPaths = eng::FileUtils::getInstance().getSearchPaths();
    eng::FileUtils::getInstance().setSearchPaths({RR_GENERATED_ASSETS, RR_SOURCE_ASSETS});
    eng::setLogSink([](const std::string&) {}, true);
    director->runWithScene(Game::createScene());
    director->mainLoop(0.f);
    Game* game = Game::current();
    ASSERT_NE(game, nullptr);
    auto framesUntil = [&](const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            director->mainLoop(1.f / 60.f);
            if (done()) return true;
        }
        return false;
    };
    ASSERT_TRUE(framesUntil([&] { return game->getTitleLayer()->isReady(); }, 600));
    director->getEventDispatcher()->handleTouchBegin(1, eng::Vec2(700.f, 500.f));
    director->getEventDispatcher()->handleTouchEnd(1, eng::Vec2(700.f, 500.f));
    ASSERT_TRUE(framesUntil([&] { return game->getPlayer()->getState() == Player::PLAYER_RUNNING; }, 600));
    game->getPlayer()->kill();
    ASSERT_TRUE(framesUntil([&] { return game->getGameOverLayer()->isVisible(); }, 600));
    framesUntil([] { return false; }, 90);
    out.options = centreOf(game->getGameOverLayer()->getOptionsButton());
    director->getEventDispatcher()->handleTouchBegin(1, out.options);
    director->getEventDispatcher()->handleTouchEnd(1, out.options);
    OptionLayer* panel = nullptr;
    for (eng::Node* child : game->getGameOverLayer()->getChildren())
        if (auto* p = dynamic_cast<OptionLayer*>(child)) panel = p;
    ASSERT_NE(panel, nullptr);
    framesUntil([] { return false; }, 40);
    out.soundOff = centreOf(panel->getSoundButtons()[1]);
    director->reset();
    eng::FileUtils::getInstance().setSearchPaths(savedPaths);
    eng::clearLogSink();
}

std::string tap(int frame, const eng::Vec2& at) {
    char line[160];
    std::snprintf(line, sizeof line, "%d touch began 0 %.1f %.1f\n%d touch ended 0 %.1f %.1f\n", frame, at.x, at.y,
                  frame + 1, at.x, at.y);
    return line;
}

/// Past the intro and the title's logo, Play; the hero killed once he is down; a game over that
/// has faded in by frame 1350.
std::string toGameOver() { return "# play, then K\n" + tap(500, eng::Vec2(700.f, 500.f)) + "1000 key down k\n1001 key up k\n"; }

TEST(OptionsSave, TheSoundTurnedOffInOneProcessIsOffInTheNext) {
    Layout layout;
    ASSERT_NO_FATAL_FAILURE(readLayout(layout));

    TempDir dir;
    const std::string save = dir.path() + "/save.db";
    const std::string input = dir.path() + "/options.txt";
    std::ofstream(input) << toGameOver() << "# the options, then sound off\n"
                         << tap(1350, layout.options) << tap(1410, layout.soundOff);
    const e2e::RunResult first =
        runHost("--headless --dev-keys --seed 3 --frames 1460 --input " + input + " --save " + save);
    ASSERT_EQ(first.exitCode, 0) << first.out;
    rapidjson::Document summary;
    ASSERT_FALSE(summary.Parse(first.summaryLine.c_str()).HasParseError()) << first.out;
    EXPECT_STREQ(summary["state"].GetString(), "game_over") << first.out;
    EXPECT_EQ(storedValue(save, "sound"), "0") << "off, saved at the touch";
    EXPECT_EQ(storedValue(save, "music"), "1") << "the game over saved the switches before";

    // The next process plays to a game over, which writes the switches it holds: off.
    const std::string again = dir.path() + "/again.txt";
    std::ofstream(again) << toGameOver();
    const e2e::RunResult second =
        runHost("--headless --dev-keys --seed 5 --frames 1350 --input " + again + " --save " + save);
    ASSERT_EQ(second.exitCode, 0) << second.out;
    rapidjson::Document next;
    ASSERT_FALSE(next.Parse(second.summaryLine.c_str()).HasParseError()) << second.out;
    EXPECT_TRUE(e2e::hasState(next, "game_over")) << second.out;
    EXPECT_EQ(storedValue(save, "sound"), "0");
}

}  // namespace
