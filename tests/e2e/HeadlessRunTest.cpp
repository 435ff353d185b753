// Runs the real host binary headless and reads its run summary.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sqlite3.h>

#include <fstream>
#include <map>
#include <string>

#include "HostProcess.h"

namespace {

using e2e::hasState;
using e2e::runHost;
using e2e::RunResult;
using e2e::TempDir;

/// Every key of the store file with its value as text.
std::map<std::string, std::string> readStore(const std::string& path) {
    // An empty map stands for a file that will not open as well as for a kv table that cannot be
    // read, so callers check count() before at().
    std::map<std::string, std::string> out;
    sqlite3* db = nullptr;
    // Read-only mode makes a missing file an error; it is not created as an empty store that would
    // hide the failure.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when the open fails, and it must still be closed;
        // closing null does nothing.
        sqlite3_close(db);
        return out;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char* v = sqlite3_column_text(st, 1);
            // The text belongs to SQLite only until the next step, so it is copied into strings
            // here. A NULL value becomes "", and a stored integer arrives as its decimal text.
            out[(const char*)sqlite3_column_text(st, 0)] = v ? (const char*)v : "";
        }
    }
    // The statement goes before the connection, because sqlite3_close refuses to close while one
    // is open. After a failed prepare st is null, which finalize accepts.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

}  // namespace

TEST(HeadlessRun, ReachesTheTitleOfTheGameplayScene) {
    TempDir dir;
    RunResult r = runHost("--headless --frames 400 --seed 1 --save " + dir.path() + "/save.db");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // Checked before parsing, so that a run without a summary fails here and shows its whole
    // output.
    ASSERT_FALSE(r.summaryLine.empty()) << r.out;
    rapidjson::Document d;
    ASSERT_FALSE(d.Parse(r.summaryLine.c_str()).HasParseError()) << r.summaryLine;
    EXPECT_EQ(d["frames"].GetInt(), 400);
    EXPECT_EQ(d["seed"].GetInt64(), 1);
    EXPECT_STREQ(d["scene"].GetString(), "game");
    EXPECT_TRUE(hasState(d, "title")) << r.summaryLine;
    EXPECT_TRUE(d.HasMember("update_ms_p99"));
    EXPECT_TRUE(d.HasMember("allocs_in_play"));
}

TEST(HeadlessRun, BrokenGameDataStillRuns) {
    TempDir dir;
    {
        // The inner block closes the stream, which puts the text on disk before the host starts.
        std::ofstream f(dir.path() + "/gamedata.json");
        f << "{ \"gameplay\": { \"lives\": 3, }\n";  // not JSON
    }
    RunResult r = runHost("--headless --frames 400 --seed 2 --assets " + dir.path() + " --save " + dir.path() +
                          "/save.db");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    // The exit code is 0 even with broken data, so this message is what shows that the file was
    // read and rejected.
    EXPECT_NE(r.out.find("parse error"), std::string::npos) << r.out;
    EXPECT_FALSE(r.summaryLine.empty()) << r.out;
}

TEST(HeadlessRun, BadFlagsAndBadInputFilesExitWithTwo) {
    // A known flag with its value left out; the next call passes a flag that does not exist.
    EXPECT_EQ(runHost("--frames").exitCode, 2);
    EXPECT_EQ(runHost("--no-such-flag").exitCode, 2);
    TempDir dir;
    {
        std::ofstream f(dir.path() + "/in.txt");
        f << "10 key down space\nnot a line\n";
    }
    RunResult r = runHost("--headless --frames 10 --input " + dir.path() + "/in.txt");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.out.find("line 2"), std::string::npos) << r.out;
    // Bad input has to stop the host before it prints a summary, even though --frames 10 asked for
    // a run.
    EXPECT_TRUE(r.summaryLine.empty());
}

TEST(HeadlessRun, TitleDemoStreamsTheWorld) {
    TempDir dir;
    // There is no input and no --autoplay, so nothing starts a run: 3600 frames, a minute at 60
    // per second, all belong to the title.
    RunResult r = runHost("--headless --frames 3600 --seed 7 --save " + dir.path() + "/save.db");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    rapidjson::Document d;
    ASSERT_FALSE(d.Parse(r.summaryLine.c_str()).HasParseError()) << r.out;
    EXPECT_STREQ(d["state"].GetString(), "title");
    EXPECT_FALSE(hasState(d, "playing"));
    EXPECT_GE(d["chunks_placed"].GetInt(), 40) << r.summaryLine;
    EXPECT_EQ(d["difficulty"].GetInt(), 0) << "the demo run never raises the difficulty";
    EXPECT_EQ(d["allocs_in_play"].GetInt(), 0) << r.summaryLine;
    // No frame of play: the play times are empty, the title's frames have their own.
    EXPECT_EQ(d["update_ms_mean"].GetDouble(), 0.0) << r.summaryLine;
    EXPECT_EQ(d["physics_ms_mean"].GetDouble(), 0.0) << r.summaryLine;
    EXPECT_GT(d["title_update_ms_mean"].GetDouble(), 0.0) << r.summaryLine;
    EXPECT_GT(d["title_physics_ms_mean"].GetDouble(), 0.0) << r.summaryLine;
    EXPECT_GT(d["startup_ms"].GetDouble(), 0.0) << r.summaryLine;
}

TEST(HeadlessRun, AutoplayStartsARunAndBreaksGround) {
    TempDir dir;
    RunResult r = runHost("--headless --autoplay --frames 7200 --seed 3 --save " + dir.path() + "/save.db");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    rapidjson::Document d;
    ASSERT_FALSE(d.Parse(r.summaryLine.c_str()).HasParseError()) << r.out;
    EXPECT_TRUE(hasState(d, "playing")) << r.summaryLine;
    EXPECT_GE(d["runs"].GetInt(), 1);
    // Eight chunks or more, unless a hole ended the run first.
    const bool farEnough = d["hero_x"].GetDouble() > 10000.0;
    // True for a game over of whatever cause. It excuses a short distance: a hero stopped at 4000
    // passes only if game_over was seen.
    const bool diedInAHole = hasState(d, "game_over");
    EXPECT_TRUE(farEnough || diedInAHole) << r.summaryLine;
    EXPECT_GT(d["blocks_destroyed"].GetInt(), 0) << "the landing explosion breaks the ground";
    EXPECT_EQ(d["allocs_in_play"].GetInt(), 0) << r.summaryLine;
    // Times of the frames of play, and of the other states where there were some.
    EXPECT_GT(d["update_ms_mean"].GetDouble(), 0.0) << r.summaryLine;
    EXPECT_GT(d["physics_ms_mean"].GetDouble(), 0.0) << r.summaryLine;
    EXPECT_GT(d["title_update_ms_mean"].GetDouble(), 0.0) << r.summaryLine;
    // Compares two booleans, so it fails both ways: a game over without a measured time, or a time
    // without a game over.
    EXPECT_EQ(d["game_over_update_ms_mean"].GetDouble() > 0.0, diedInAHole) << r.summaryLine;
}

TEST(HeadlessRun, ScriptedKeysDriveTheHero) {
    TempDir dir;
    {
        std::ofstream f(dir.path() + "/in.txt");
        // The touch is released one frame after it begins, and k follows 299 frames later, to fall
        // within the run. The command line has no --dev-keys, so the key is expected to work from
        // an input file without it.
        f << "# start a run, then kill the hero with the developer key\n"
             "600 touch began 0 640 400\n"
             "601 touch ended 0 640 400\n"
             "900 key down k\n"
             "901 key up k\n";
    }
    RunResult r = runHost("--headless --frames 1200 --seed 5 --input " + dir.path() + "/in.txt --save " +
                          dir.path() + "/save.db");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    rapidjson::Document d;
    ASSERT_FALSE(d.Parse(r.summaryLine.c_str()).HasParseError()) << r.out;
    EXPECT_TRUE(hasState(d, "playing")) << r.summaryLine;
    EXPECT_TRUE(hasState(d, "game_over")) << "K kills the hero when the input file presses it";
}

TEST(HeadlessRun, AGameOverSavesThePlayerStateForTheNextProcess) {
    TempDir dir;
    const std::string save = dir.path() + "/save.db";
    {
        std::ofstream f(dir.path() + "/in.txt");
        // Only the release of k is sent, with no press before it, and 100 frames are left after
        // it. The assertion on game_over stops the test if the run has not ended by then, since
        // the store checks depend on it.
        f << "600 touch began 0 640 400\n601 touch ended 0 640 400\n900 key up k\n";
    }
    RunResult first = runHost("--headless --frames 1000 --seed 5 --input " + dir.path() + "/in.txt --save " + save);
    ASSERT_EQ(first.exitCode, 0) << first.out;
    rapidjson::Document d1;
    ASSERT_FALSE(d1.Parse(first.summaryLine.c_str()).HasParseError()) << first.out;
    ASSERT_TRUE(hasState(d1, "game_over")) << first.summaryLine;

    // The process has ended: the store file holds the versioned keys the game-over screen saved.
    const std::map<std::string, std::string> store = readStore(save);
    ASSERT_TRUE(store.count("coinsv1")) << "coins saved under their versioned key";
    // (The best score is written only when a run beats it; this run scores nothing.)
    ASSERT_TRUE(store.count("player_skinsv1")) << "player state saved";
    // Both sides are text: a balance of 300 in the summary must be stored as "300".
    EXPECT_EQ(store.at("coinsv1"), std::to_string(d1["coins"].GetInt()));

    // The next process reads them back: its balance starts from the stored one.
    RunResult second = runHost("--headless --frames 300 --seed 6 --save " + save);
    ASSERT_EQ(second.exitCode, 0) << second.out;
    rapidjson::Document d2;
    ASSERT_FALSE(d2.Parse(second.summaryLine.c_str()).HasParseError()) << second.out;
    // At least, not equal, so the second process may add coins but not lose them: after 300, both
    // 300 and 350 pass and 299 fails.
    EXPECT_GE(d2["coins"].GetInt(), d1["coins"].GetInt());
}
