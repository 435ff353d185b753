// A recorded run plays again exactly; the scripted player plays run after run;
// the summary names the seed however short the run.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "HostProcess.h"

using e2e::hasState;
using e2e::runHost;
using e2e::RunResult;
using e2e::TempDir;

namespace {

/// Fields of the summary that measure time and so differ from run to run ("update_ms_mean",
/// "startup_ms"...).
bool isTiming(const std::string& key) {
    const std::string ms = "_ms";
    return key.find("_ms_") != std::string::npos ||
           (key.size() > ms.size() && key.compare(key.size() - ms.size(), ms.size(), ms) == 0);
}

/// Every field of `a` equals the same field of `b`, times aside.
void expectSameRun(const std::string& a, const std::string& b) {
    rapidjson::Document da, db;
    ASSERT_FALSE(da.Parse(a.c_str()).HasParseError()) << a;
    ASSERT_FALSE(db.Parse(b.c_str()).HasParseError()) << b;
    ASSERT_EQ(da.MemberCount(), db.MemberCount());
    for (const auto& m : da.GetObject()) {
        const std::string key = m.name.GetString();
        if (isTiming(key)) continue;
        ASSERT_TRUE(db.HasMember(key.c_str())) << key;
        EXPECT_TRUE(m.value == db[key.c_str()]) << key << "\nrecorded: " << a << "replayed: " << b;
    }
}

std::string readText(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

rapidjson::Document parse(const RunResult& r) {
    rapidjson::Document d;
    d.Parse(r.summaryLine.c_str());
    return d;
}

}  // namespace

TEST(RecordReplay, TouchesKeysAndAGameOverPlayAgainExactly) {
    TempDir dir;
    {
        std::ofstream f(dir.path() + "/in.txt");
        f << "600 touch began 0 640 400\n"  // Play
             "601 touch ended 0 640 400\n"
             "620 key down shift\n"         // fire
             "700 touch began 1 900 500\n"  // aim with a second finger
             "730 touch moved 1 950 420.5\n"
             "760 touch ended 1 950 420.5\n"
             "780 key down space\n"         // jump
             "792 key up space\n"
             "800 key up shift\n"
             "900 key down k\n"             // the developer key kills the hero
             "901 key up k\n";
    }
    const std::string record = dir.path() + "/run.txt";
    RunResult played = runHost("--headless --frames 1200 --seed 21 --dev-keys --input " + dir.path() +
                               "/in.txt --record " + record + " --save " + dir.path() + "/a.db");
    ASSERT_EQ(played.exitCode, 0) << played.out;
    ASSERT_TRUE(hasState(parse(played), "game_over")) << played.summaryLine;

    const std::string text = readText(record);
    EXPECT_NE(text.find("# seed: 21\n"), std::string::npos) << text;
    EXPECT_NE(text.find("# build: "), std::string::npos) << text;
    EXPECT_NE(text.find("\n0 dt 0.0166666675\n"), std::string::npos) << "the frame time is pinned: " << text;
    EXPECT_NE(text.find("730 touch moved 1 950 420.5\n"), std::string::npos) << text;
    EXPECT_NE(text.find("900 key down k\n"), std::string::npos) << text;

    // The replay starts from a save as the recorded run found it: a fresh one.
    RunResult replayed = runHost("--headless --frames 1200 --seed 21 --input " + record + " --save " + dir.path() +
                                 "/b.db");
    ASSERT_EQ(replayed.exitCode, 0) << replayed.out;
    expectSameRun(played.summaryLine, replayed.summaryLine);
}

TEST(RecordReplay, AutoplayPlaysASecondRunAndItsRecordingPlaysAgainExactly) {
    TempDir dir;
    {
        // Cut the first run short; the scripted player then takes what the game-over screen offers
        // (a mission's coins, a gift, the options panel) and starts the next run from it.
        std::ofstream f(dir.path() + "/kill.txt");
        f << "900 key down k\n901 key up k\n";
    }
    const std::string record = dir.path() + "/run.txt";
    RunResult played = runHost("--headless --autoplay --frames 3000 --seed 11 --input " + dir.path() +
                               "/kill.txt --record " + record + " --save " + dir.path() + "/a.db");
    ASSERT_EQ(played.exitCode, 0) << played.out;
    rapidjson::Document d = parse(played);
    ASSERT_TRUE(d.IsObject()) << played.out;
    EXPECT_TRUE(hasState(d, "game_over")) << played.summaryLine;
    EXPECT_EQ(d["runs"].GetInt(), 2) << "the second run started: " << played.summaryLine;
    EXPECT_STREQ(d["state"].GetString(), "playing") << played.summaryLine;
    EXPECT_EQ(d["allocs_in_play"].GetInt(), 0) << "going round again allocates nothing in play";

    // The scripted player's taps and keys are in the file, so the replay needs no --autoplay.
    const std::string text = readText(record);
    EXPECT_NE(text.find(" touch began 9 "), std::string::npos) << text;
    EXPECT_NE(text.find(" key down space\n"), std::string::npos) << text;
    RunResult replayed = runHost("--headless --frames 3000 --seed 11 --input " + record + " --save " + dir.path() +
                                 "/b.db");
    ASSERT_EQ(replayed.exitCode, 0) << replayed.out;
    expectSameRun(played.summaryLine, replayed.summaryLine);
}

TEST(RecordReplay, FrameTimesAndTheBackgroundAreReplayedToo) {
    TempDir dir;
    {
        // What a window's recording holds: uneven frames and a lost focus in the middle of a run.
        std::ofstream f(dir.path() + "/in.txt");
        f << "0 dt 0.02\n"
             "300 dt 0.0125000002\n"
             "500 touch began 0 640 400\n"
             "501 touch ended 0 640 400\n"
             "520 key down shift\n"
             "600 app background\n"
             "600 touch cancelled 3 10 10\n"
             "700 app foreground\n"
             "700 dt 0.0166666675\n";
    }
    const std::string record = dir.path() + "/run.txt";
    RunResult played = runHost("--headless --frames 1000 --seed 4 --input " + dir.path() + "/in.txt --record " +
                               record + " --save " + dir.path() + "/a.db");
    ASSERT_EQ(played.exitCode, 0) << played.out;
    const std::string text = readText(record);
    for (const char* line : {"0 dt 0.0199999996\n", "300 dt 0.0125000002\n", "600 app background\n", "700 app foreground\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    RunResult replayed = runHost("--headless --frames 1000 --seed 4 --input " + record + " --save " + dir.path() +
                                 "/b.db");
    ASSERT_EQ(replayed.exitCode, 0) << replayed.out;
    expectSameRun(played.summaryLine, replayed.summaryLine);
}

TEST(RecordReplay, AShortRunNamesTheSeedItWasGivenOrWillUse) {
    TempDir dir;
    RunResult given = runHost("--headless --frames 10 --seed 42 --save " + dir.path() + "/a.db");
    ASSERT_EQ(given.exitCode, 0) << given.out;
    EXPECT_EQ(parse(given)["seed"].GetInt64(), 42) << "the intro has not seeded the game yet";

    // Without --seed the run takes the time, and says which.
    const long before = (long)std::time(nullptr);
    RunResult chosen = runHost("--headless --frames 10 --record " + dir.path() + "/run.txt --save " + dir.path() +
                               "/b.db");
    const long after = (long)std::time(nullptr);
    ASSERT_EQ(chosen.exitCode, 0) << chosen.out;
    const long seed = (long)parse(chosen)["seed"].GetInt64();
    EXPECT_GE(seed, before);
    EXPECT_LE(seed, after);
    EXPECT_NE(readText(dir.path() + "/run.txt").find("# seed: " + std::to_string(seed) + "\n"), std::string::npos);
}

namespace {

// A hero who no longer dies would hold a soak in one run for ever: with the developer keys on,
// the scripted player ends a run once it has lasted five minutes, and the next one starts.
// Enemies and exploding props end most runs well before five minutes; without them (a game
// data copy whose "ennemis" and "elements" records are gone) the first run lasts until the
// developer key ends it.
TEST(RecordReplay, WithDeveloperKeysTheScriptedPlayerEndsAFiveMinuteRun) {
    TempDir dir;
    {
        std::ifstream in(std::string(RR_SOURCE_ASSETS) + "/gamedata.json");
        std::ostringstream peaceful;
        for (std::string line; std::getline(in, line);) {
            if (line.find("//") != std::string::npos) continue;
            peaceful << line << "\n";
        }
        std::string text = peaceful.str();
        // Each section runs up to the one after it.
        for (const auto& [section, next] : {std::pair<const char*, const char*>{"\"ennemis\"", "\"boxes\""},
                                            {"\"elements\"", "\"vehicles\""}}) {
            const std::size_t start = text.find(section);
            const std::size_t end = text.find(next);
            ASSERT_TRUE(start != std::string::npos && end != std::string::npos && start < end) << section;
            text.replace(start, end - start, std::string(section) + ": {},\n    ");
        }
        std::ofstream(dir.path() + "/gamedata.json") << text;
    }
    RunResult r = runHost("--headless --autoplay --dev-keys --frames 21500 --seed 4 --assets " + dir.path() +
                          " --save " + dir.path() + "/a.db");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    rapidjson::Document d;
    d.Parse(r.summaryLine.c_str());
    ASSERT_TRUE(d.IsObject()) << r.out;
    EXPECT_TRUE(hasState(d, "game_over")) << r.summaryLine;
    EXPECT_EQ(d["runs"].GetInt(), 2) << r.summaryLine;
    EXPECT_EQ(d["allocs_in_play"].GetInt(), 0) << r.summaryLine;
}

}  // namespace
