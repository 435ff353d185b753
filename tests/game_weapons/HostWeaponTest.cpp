// The host's choice of weapon (--weapon NAME) and what a run with it shows in its summary.
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "HostOptions.h"
#include "e2e/HostProcess.h"

namespace {

bool parse(std::vector<std::string> args, host::HostOptions& options, std::string& error) {
    args.insert(args.begin(), "rubblerun");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return options.parse((int)argv.size(), argv.data(), error);
}

TEST(WeaponFlag, NamesAWeaponOrFailsWithOneLine) {
    host::HostOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--headless", "--frames", "10", "--weapon", "rocket"}, options, error)) << error;
    EXPECT_EQ(options.weapon, "rocket");
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--weapon"}, {"--weapon", ""}}) {
        host::HostOptions o;
        std::string e;
        EXPECT_FALSE(parse(bad, o, e));
        EXPECT_NE(e.find("--weapon"), std::string::npos) << e;
    }
}

struct Summary {
    int exitCode = -1;
    rapidjson::Document d;
    std::string out;
};

void runWith(const std::string& weapon, Summary& s) {
    e2e::TempDir dir;
    const e2e::RunResult r =
        e2e::runHost("--headless --autoplay --frames 2400 --seed 3 --save " + dir.path() + "/save.db" +
                     (weapon.empty() ? "" : " --weapon " + weapon));
    s.exitCode = r.exitCode;
    s.out = r.out;
    s.d.Parse(r.summaryLine.c_str());
}

// The same run with the starting gun and with the grenade launcher: the gun's shots break a few
// blocks (the only blasts are the grenadiers' grenades); the launcher's grenades explode and blast
// many more away.
TEST(WeaponFlag, AGrenadeLauncherRunSetsOffBlastsThatBreakTheGround) {
    Summary gun, launcher;
    runWith("", gun);
    runWith("grenadelauncher", launcher);
    for (Summary* s : {&gun, &launcher}) {
        ASSERT_EQ(s->exitCode, 0) << s->out;
        ASSERT_TRUE(s->d.IsObject()) << s->out;
        EXPECT_GT(s->d["shots"].GetInt(), 0) << s->out;
    }
    EXPECT_GT(launcher.d["explosions"].GetInt(), gun.d["explosions"].GetInt()) << launcher.out;
    EXPECT_GT(launcher.d["blocks_destroyed"].GetInt(), gun.d["blocks_destroyed"].GetInt()) << launcher.out;
}

TEST(WeaponFlag, AWeaponTheDataLacksIsNamedInTheLogAndTheRunGoesOn) {
    Summary s;
    runWith("laser", s);
    ASSERT_EQ(s.exitCode, 0) << s.out;
    EXPECT_NE(s.out.find("\"laser\""), std::string::npos) << s.out;
    EXPECT_GT(s.d["shots"].GetInt(), 0) << "the starting gun fires instead";
}

}  // namespace
