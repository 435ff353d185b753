// A game controller through the real host: an input file's pad starts a run,
// fires, and pauses it by going away; a recorded run with a pad plays again the same.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <sstream>
#include <string>

#include "HostProcess.h"

namespace {

using e2e::hasState;
using e2e::runHost;
using e2e::RunResult;
using e2e::TempDir;

// Plays one scripted pad run while recording it, feeds the recording to a second run with the same
// seed, and compares the JSON summaries the host prints. Each run has its own save file, so the
// second does not start from what the first one saved. A summary that cannot be parsed is reported
// here without stopping, because a function that returns a value cannot use ASSERT; the test
// checks IsObject before reading members.
rapidjson::Document summaryOf(const RunResult& r) {
    rapidjson::Document d;
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_FALSE(d.Parse(r.summaryLine.c_str()).HasParseError()) << r.out;
    return d;
}

std::string readText(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(GamepadRun, APadPlaysAndItsGoingPausesTheRunAndARecordingReplaysIt) {
    TempDir dir;
    const std::string input = dir.path() + "/pad.txt";
    {
        std::ofstream f(input);
        // Each line is a frame number and an event. The last comes at 800 of 900 frames, so the
        // pause has to last to the end to be the final state.
        f << "0 pad added 3\n"
             "600 pad down 3 a\n"  // Play
             "601 pad up 3 a\n"
             "700 pad axis 3 right_x 1\n"  // aim ahead and fire
             "760 pad axis 3 right_x 0\n"
             "800 pad removed 3\n";  // unplugged mid-run
    }
    const std::string record = dir.path() + "/run.txt";
    const rapidjson::Document run = summaryOf(runHost("--headless --frames 900 --seed 8 --input " + input +
                                                      " --record " + record + " --save " + dir.path() + "/a.db"));
    ASSERT_TRUE(run.IsObject());
    EXPECT_TRUE(hasState(run, "playing"));
    EXPECT_TRUE(hasState(run, "paused"));
    EXPECT_STREQ(run["state"].GetString(), "paused");
    EXPECT_GE(run["shots"].GetInt(), 1);

    const std::string text = readText(record);
    // The recording uses the notation of the input file, which is what lets it serve as input
    // below.
    EXPECT_NE(text.find("600 pad down 3 a"), std::string::npos) << text;
    EXPECT_NE(text.find("800 pad removed 3"), std::string::npos) << text;
    const rapidjson::Document replay =
        summaryOf(runHost("--headless --frames 900 --seed 8 --input " + record + " --save " + dir.path() + "/b.db"));
    ASSERT_TRUE(replay.IsObject());
    EXPECT_STREQ(replay["state"].GetString(), "paused");
    // Compared exactly, without a tolerance: a replay has to repeat the same arithmetic, and the
    // smallest drift counts as a difference.
    EXPECT_EQ(replay["hero_x"].GetDouble(), run["hero_x"].GetDouble());
    EXPECT_EQ(replay["shots"].GetInt(), run["shots"].GetInt());
    EXPECT_EQ(replay["score"].GetInt(), run["score"].GetInt());
}

}  // namespace
