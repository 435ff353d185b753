// The host's --vehicle flag: each run mounts the chosen vehicle at its first landing (the
// summary counts the ride), a recording's replay command carries it so the replay rides too,
// and a kind that is not a vehicle is refused with the usage.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <string>

#include "HostProcess.h"

using namespace e2e;

namespace {

std::string readAll(const std::string& path) {
    std::string text;
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return text;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
    return text;
}

int ridden(const std::string& summary, const char* kind) {
    rapidjson::Document d;
    d.Parse(summary.c_str());
    if (!d.IsObject() || !d.HasMember("vehicles_ridden")) return -1;
    return d["vehicles_ridden"][kind].GetInt();
}

TEST(VehicleFlag, EveryRunMountsItAndTheReplayRidesToo) {
    TempDir dir;
    const std::string record = dir.path() + "/run.txt";
    const RunResult r = runHost("--headless --autoplay --frames 900 --seed 2 --vehicle bike --record " + record +
                                " --save " + dir.path() + "/a.db");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_GE(ridden(r.summaryLine, "bike"), 1) << r.summaryLine;
    EXPECT_EQ(ridden(r.summaryLine, "jetpack") + ridden(r.summaryLine, "car"), 0) << r.summaryLine;
    const std::string text = readAll(record);
    EXPECT_NE(text.find("--seed 2 --vehicle bike --input "), std::string::npos) << text;

    const RunResult replay =
        runHost("--headless --frames 900 --seed 2 --vehicle bike --input " + record + " --save " + dir.path() + "/b.db");
    ASSERT_EQ(replay.exitCode, 0) << replay.out;
    EXPECT_EQ(ridden(replay.summaryLine, "bike"), ridden(r.summaryLine, "bike")) << replay.summaryLine;
}

TEST(VehicleFlag, AKindThatIsNoVehicleIsRefused) {
    const RunResult r = runHost("--headless --frames 10 --vehicle boat");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.out.find("--vehicle needs jetpack, bike or car"), std::string::npos) << r.out;
}

}  // namespace
