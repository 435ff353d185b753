// The setting for players sensitive to flashes, through the real host: the
// --reduced-flash flag and the stored "reduced_flash" key both take the white
// flash away (the blasts themselves still happen); the flag is not saved.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sqlite3.h>

#include <string>

#include "HostProcess.h"

namespace {

using e2e::runHost;
using e2e::RunResult;
using e2e::TempDir;

/// Past Play and the hero's landing blast, which flashes the screen.
const std::string kRun = "--headless --autoplay --frames 900 --seed 4";

/// The run's summary, parsed (a failed expectation when there is none).
rapidjson::Document summaryOf(const RunResult& r) {
    rapidjson::Document d;
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_FALSE(d.Parse(r.summaryLine.c_str()).HasParseError()) << r.out;
    return d;
}

/// Runs a statement on the store file (creating it with the store's table when needed).
bool onStore(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)",
                           nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

/// Whether the store file holds the key.
bool storeHas(const std::string& path, const char* key) {
    sqlite3* db = nullptr;
    bool found = false;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT 1 FROM kv WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
            found = sqlite3_step(st) == SQLITE_ROW;
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return found;
}

TEST(ReducedFlash, OffByDefaultTheFlagOrTheStoredKeyTakeTheFlashAway) {
    TempDir dir;
    const rapidjson::Document plain = summaryOf(runHost(kRun + " --save " + dir.path() + "/plain.db"));
    ASSERT_TRUE(plain.IsObject());
    EXPECT_GT(plain["flashes"].GetInt(), 0) << "the landing blast flashes by default";

    const std::string flagged = dir.path() + "/flag.db";
    const rapidjson::Document withFlag = summaryOf(runHost(kRun + " --reduced-flash --save " + flagged));
    ASSERT_TRUE(withFlag.IsObject());
    EXPECT_EQ(withFlag["flashes"].GetInt(), 0);
    EXPECT_EQ(withFlag["runs"].GetInt(), 1) << "the run itself goes on as before";
    EXPECT_FALSE(storeHas(flagged, "reduced_flash")) << "the flag is for this run, not saved";

    const std::string stored = dir.path() + "/stored.db";
    ASSERT_TRUE(onStore(stored, "INSERT INTO kv(key, value) VALUES('reduced_flash', 1)"));
    const rapidjson::Document fromStore = summaryOf(runHost(kRun + " --save " + stored));
    ASSERT_TRUE(fromStore.IsObject());
    EXPECT_EQ(fromStore["flashes"].GetInt(), 0);

    // Switched off again in the store: the flash is back.
    ASSERT_TRUE(onStore(stored, "UPDATE kv SET value = 0 WHERE key = 'reduced_flash'"));
    const rapidjson::Document switchedOff = summaryOf(runHost(kRun + " --save " + stored));
    ASSERT_TRUE(switchedOff.IsObject());
    EXPECT_GT(switchedOff["flashes"].GetInt(), 0);
}

TEST(ReducedFlash, AnUnreadableStoredValueIsLoggedAndLeavesTheFlashOn) {
    TempDir dir;
    const std::string stored = dir.path() + "/bad.db";
    ASSERT_TRUE(onStore(stored, "INSERT INTO kv(key, value) VALUES('reduced_flash', 'sometimes')"));
    const RunResult r = runHost(kRun + " --save " + stored);
    const rapidjson::Document d = summaryOf(r);
    ASSERT_TRUE(d.IsObject());
    EXPECT_GT(d["flashes"].GetInt(), 0);
    EXPECT_NE(r.out.find("reduced_flash"), std::string::npos) << r.out;
}

TEST(ReducedFlash, TheFlagIsInTheUsageAndInTheReplayCommandOfARecording) {
    EXPECT_NE(runHost("--help").out.find("--reduced-flash"), std::string::npos);
    TempDir dir;
    const std::string record = dir.path() + "/run.txt";
    const RunResult r = runHost("--headless --frames 60 --seed 3 --reduced-flash --record " + record +
                                " --save " + dir.path() + "/s.db");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    std::string text;
    {
        FILE* f = std::fopen(record.c_str(), "r");
        ASSERT_NE(f, nullptr);
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
        std::fclose(f);
    }
    EXPECT_NE(text.find("replay: rubblerun --headless --frames 60 --seed 3 --reduced-flash --input "),
              std::string::npos)
        << text;
}

}  // namespace
