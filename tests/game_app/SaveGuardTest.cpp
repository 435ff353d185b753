// Nothing reaches the store before the game data is loaded: the save version
// comes from the data, so a save made earlier (quitting or backgrounding the
// app during the intro, an exit that saves what it holds) would write
// versioned keys without their version.
//
// The in-process cases need a process in which the game data was never
// loaded, so each runs in a fresh child (a "threadsafe" death test re-runs
// this binary for that one test) and reports the store's keys by exit code.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "app/AppDelegate.h"
#include "app/Director.h"
#include "app/Game.h"
#include "base/Log.h"
#include "data/Gamedata.h"
#include "io/FileUtils.h"
#include "io/KeyValueStore.h"
#include "progression/RewardsManager.h"
#include "progression/ScoreInfo.h"
#include "state/CoinsInfo.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"

namespace fs = std::filesystem;

namespace {

/// Keys that carry no save version by design.
const std::set<std::string> kUnversioned = {"sound",       "music", "reward", "surrounding", "surrounding_digest",
                                             "leaderboard", "leaderboard_unreadable"};

/// Every key of the store file.
std::set<std::string> storeKeys(const std::string& path) {
    std::set<std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key FROM kv", -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW) out.insert((const char*)sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

std::string joined(const std::set<std::string>& keys) {
    std::string s;
    for (const std::string& k : keys) s += k + " ";
    return s;
}

/// The save version of the shipped data ("saveVersion" of its gameplay section).
std::string shippedSaveVersion() {
    std::string text;
    eng::FileUtils::readFile(std::string(RR_SOURCE_ASSETS) + "/gamedata.json", text);
    rapidjson::Document doc;
    doc.Parse(Gamedata::filterCommentLines(text).c_str());
    if (!doc.IsObject() || !doc.HasMember("gameplay") || !doc["gameplay"].HasMember("saveVersion")) return "";
    return doc["gameplay"]["saveVersion"].GetString();
}

class SaveGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        char tmpl[] = "/tmp/rr_save_guard_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        store = (fs::path(dir) / "save.db").string();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    /// In the child: the app launched on the null view with a store file, run for `frames` frames.
    void launch(AppDelegate& app, int frames) {
        eng::setLogSink([](const std::string&) {}, true);
        eng::KeyValueStore::getInstance().open(store);
        eng::FileUtils::getInstance().setSearchPaths({RR_GENERATED_ASSETS, RR_SOURCE_ASSETS});
        eng::Director* director = eng::Director::getInstance();
        director->reset();
        director->setOpenGLView(eng::NullGLView::create("My Game"));
        app.initGLContextAttrs();
        app.applicationDidFinishLaunching();
        for (int i = 0; i < frames; ++i) director->mainLoop(1.f / 60.f);
    }
    /// Every save the app can make on the way out: backgrounding, the state's own saves, the scene torn down.
    static void quit(AppDelegate& app) {
        app.applicationDidEnterBackground();
        app.applicationWillEnterForeground();
        app.applicationDidEnterBackground();
        GameInfo* info = GameInfo::getInstance();
        info->getCoinsInfo()->saveCoins();
        info->getPlayerInfo()->save();
        info->getScoreInfo()->resetScore();
        info->getScoreInfo()->addScore(50, false);  // a best score to save
        info->getScoreInfo()->saveScore();
        RewardsManager::getInstance()->saveFinishedRewards();
        eng::Director::getInstance()->reset();
        eng::KeyValueStore::getInstance().close();
    }
    /// Ends the child: 0 when `ok`, else 1 with the store's keys on stderr.
    void finish(bool ok) {
        if (!ok) std::fprintf(stderr, "store keys: %s\n", joined(storeKeys(store)).c_str());
        std::fflush(stderr);
        std::_Exit(ok ? 0 : 1);
    }

    std::string dir;
    std::string store;
};

TEST_F(SaveGuardTest, QuittingDuringTheIntroWritesNothing) {
    EXPECT_EXIT(
        {
            AppDelegate app;
            launch(app, 120);  // two seconds: the intro is still showing
            const bool introStill = Game::current() == nullptr && !Gamedata::getInstance()->isLoaded();
            quit(app);
            finish(introStill && storeKeys(store).empty());
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(SaveGuardTest, OnceTheGameDataIsLoadedSavesUseVersionedKeys) {
    const std::string version = shippedSaveVersion();
    ASSERT_FALSE(version.empty());
    EXPECT_EXIT(
        {
            AppDelegate app;
            launch(app, 60);
            // State touched during the intro is read again under the versioned keys once the data is there.
            GameInfo::getInstance()->getCoinsInfo()->saveCoins();
            for (int i = 0; i < 300 && !Game::current(); ++i) eng::Director::getInstance()->mainLoop(1.f / 60.f);
            const bool inGame = Game::current() != nullptr;
            quit(app);
            bool ok = inGame;
            const std::set<std::string> keys = storeKeys(store);
            for (const char* key : {"coins", "player_skins", "current_skin", "MAX_SCORE"})
                ok = ok && keys.count(std::string(key) + version) == 1;
            for (const std::string& key : keys)
                ok = ok && (kUnversioned.count(key) == 1 ||
                            (key.size() > version.size() &&
                             key.compare(key.size() - version.size(), version.size(), version) == 0));
            finish(ok);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(SaveGuardTest, StateReadDuringTheIntroIsReadAgainOnceTheDataIsLoaded) {
    const std::string version = shippedSaveVersion();
    ASSERT_FALSE(version.empty());
    EXPECT_EXIT(
        {
            // A store with this version's skin and a leftover unversioned one of an older build.
            eng::KeyValueStore::getInstance().open(store);
            eng::KeyValueStore::getInstance().setStringForKey(("current_skin" + version).c_str(), "robot");
            eng::KeyValueStore::getInstance().setStringForKey("current_skin", "stale");
            AppDelegate app;
            launch(app, 60);
            PlayerInfo* early = GameInfo::getInstance()->getPlayerInfo();
            const bool readUnversioned = early->getCurrentSkin() == "stale";
            for (int i = 0; i < 300 && !Game::current(); ++i) eng::Director::getInstance()->mainLoop(1.f / 60.f);
            PlayerInfo* late = GameInfo::getInstance()->getPlayerInfo();
            const bool ok = Game::current() && readUnversioned && late == early && late->getCurrentSkin() == "robot";
            if (!ok) std::fprintf(stderr, "skin %s, early %s\n", late->getCurrentSkin().c_str(), readUnversioned ? "stale" : "?");
            eng::Director::getInstance()->reset();
            eng::KeyValueStore::getInstance().close();
            std::fflush(stderr);
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The host, end to end: a run that ends during the intro leaves an empty
// store; a run that reaches the title only writes versioned keys (and the
// unversioned ones that are meant so).
TEST_F(SaveGuardTest, HostRunsWriteNoUnversionedKey) {
    auto run = [](const std::string& args) {
        const std::string cmd = std::string(RR_HOST_BINARY) + " " + args + " >/dev/null 2>&1";
        return std::system(cmd.c_str());
    };
    const std::string version = shippedSaveVersion();
    ASSERT_FALSE(version.empty());

    ASSERT_EQ(run("--headless --frames 60 --seed 3 --save " + store), 0);
    EXPECT_TRUE(storeKeys(store).empty()) << joined(storeKeys(store));

    const std::string later = (fs::path(dir) / "title.db").string();
    ASSERT_EQ(run("--headless --frames 400 --seed 3 --save " + later), 0);
    const std::set<std::string> keys = storeKeys(later);
    EXPECT_FALSE(keys.empty());
    for (const std::string& key : keys) {
        const bool versioned =
            key.size() > version.size() && key.compare(key.size() - version.size(), version.size(), version) == 0;
        EXPECT_TRUE(versioned || kUnversioned.count(key)) << key;
    }
}

}  // namespace
