// Pausing a run through the real host: the back key (Escape) pauses and resumes,
// the window losing the focus pauses, and the summary shows the pause among its
// states. A paused run stands still: the hero is where he was when it paused,
// however long the pause lasts.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <string>

#include "HostProcess.h"

namespace {

using e2e::hasState;
using e2e::runHost;
using e2e::RunResult;
using e2e::TempDir;

rapidjson::Document summaryOf(const RunResult& r) {
    rapidjson::Document d;
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_FALSE(d.Parse(r.summaryLine.c_str()).HasParseError()) << r.out;
    return d;
}

TEST(PauseRun, EscapePausesAndResumesFocusLossPausesAndThePausedRunStandsStill) {
    TempDir dir;
    const std::string input = dir.path() + "/pause.txt";
    {
        std::ofstream f(input);
        f << "600 touch began 0 640 400\n"  // Play
             "601 touch ended 0 640 400\n"
             "700 key down escape\n"  // pause
             "701 key up escape\n"
             "760 key down escape\n"  // resume: the run goes on once the screen has risen
             "761 key up escape\n"
             "900 app background\n"  // the window loses the focus
             "910 app foreground\n";
    }
    const std::string args = " --seed 5 --input " + input + " --save ";

    // Ended while paused behind the screen, first soon after the focus went, then much later.
    const rapidjson::Document soon = summaryOf(runHost("--headless --frames 905" + args + dir.path() + "/a.db"));
    const rapidjson::Document late = summaryOf(runHost("--headless --frames 1400" + args + dir.path() + "/b.db"));
    ASSERT_TRUE(soon.IsObject());
    ASSERT_TRUE(late.IsObject());
    for (const rapidjson::Document* d : {&soon, &late}) {
        EXPECT_TRUE(hasState(*d, "playing"));
        EXPECT_TRUE(hasState(*d, "paused"));
        EXPECT_FALSE(hasState(*d, "game_over")) << "the hero lives through the test's run";
        EXPECT_STREQ((*d)["state"].GetString(), "paused");
        EXPECT_EQ((*d)["runs"].GetInt(), 1);
        // The pause screen is built when it opens: a menu, not a frame of play.
        EXPECT_EQ((*d)["allocs_in_play"].GetInt(), 0);
    }
    EXPECT_EQ(late["hero_x"].GetDouble(), soon["hero_x"].GetDouble());
    EXPECT_EQ(late["score"].GetInt(), soon["score"].GetInt());
    EXPECT_EQ(late["shots"].GetInt(), soon["shots"].GetInt());

    // Between the resume and the focus loss the run went on.
    const rapidjson::Document resumed = summaryOf(runHost("--headless --frames 880" + args + dir.path() + "/c.db"));
    ASSERT_TRUE(resumed.IsObject());
    EXPECT_STREQ(resumed["state"].GetString(), "playing");
    EXPECT_TRUE(hasState(resumed, "paused"));
    const rapidjson::Document atEscape = summaryOf(runHost("--headless --frames 705" + args + dir.path() + "/d.db"));
    ASSERT_TRUE(atEscape.IsObject());
    EXPECT_STREQ(atEscape["state"].GetString(), "paused");
    EXPECT_GT(resumed["hero_x"].GetDouble(), atEscape["hero_x"].GetDouble() + 100.0);
}

}  // namespace
