// What a player sees in the terminal: a default run prints a handful of lines
// at most, each a warning or an error that names what it is about.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HostProcess.h"

namespace {

using e2e::TempDir;

/// The stderr lines of one run of the host (stdout, the summary, is dropped),
/// with the level the player gets by default whatever this shell has set.
std::vector<std::string> stderrLines(const std::string& args) {
    const std::string cmd = "env -u RUBBLERUN_LOG " + std::string(RR_HOST_BINARY) + " " + args + " 2>&1 >/dev/null";
    std::vector<std::string> lines;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return lines;
    std::array<char, 4096> buf;
    while (fgets(buf.data(), (int)buf.size(), p)) {
        std::string l = buf.data();
        if (!l.empty() && l.back() == '\n') l.pop_back();
        lines.push_back(l);
    }
    EXPECT_EQ(pclose(p), 0) << cmd;
    return lines;
}

/// "warning: " or "error: " and then a message that names its subject: a
/// quoted name, or "<file, key or part>: <what>".
::testing::AssertionResult isNamedWarningOrError(const std::string& line) {
    std::string body;
    for (const char* level : {"warning: ", "error: "})
        if (line.rfind(level, 0) == 0) body = line.substr(std::string(level).size());
    if (body.empty()) return ::testing::AssertionFailure() << "not a warning or an error: " << line;
    const size_t colon = body.find(": ");
    const bool quoted = body.find('"') != std::string::npos || body.find('\'') != std::string::npos;
    if (!quoted && (colon == std::string::npos || colon == 0))
        return ::testing::AssertionFailure() << "names nothing: " << line;
    return ::testing::AssertionSuccess();
}

std::string joined(const std::vector<std::string>& lines) {
    std::ostringstream s;
    for (const std::string& l : lines) s << l << "\n";
    return s.str();
}

}  // namespace

// A default run today prints nothing at all (seeds 1 to 12, fresh and reused
// saves). Three lines leave room for a one-off warning about a real file of
// the player's machine without letting any trace through: the traces of
// autotiling, pools and per-frame values alone came to well over a hundred
// lines in a minute.
constexpr size_t kHandful = 3;

TEST(QuietLog, DefaultAutoplayPrintsAHandfulOfNamedWarningsAtMost) {
    TempDir dir;
    const std::string save = " --save " + dir.path() + "/save.db";
    // A fresh save, then the same save again: stored values are read back the second time.
    for (const char* pass : {"fresh save", "saved state"}) {
        const std::vector<std::string> lines = stderrLines("--headless --autoplay --frames 3600 --seed 5" + save);
        EXPECT_LE(lines.size(), kHandful) << pass << "\n" << joined(lines);
        for (const std::string& l : lines) EXPECT_TRUE(isNamedWarningOrError(l)) << pass;
    }
}

TEST(QuietLog, BrokenDataGetsWarningsAndErrorsThatNameWhatIsBroken) {
    TempDir dir;
    std::ofstream(dir.path() + "/gamedata.json") << "{ \"gameplay\": { \"lives\": 3, }\n";  // not JSON
    const std::vector<std::string> lines =
        stderrLines("--headless --autoplay --frames 600 --seed 2 --assets " + dir.path() + " --save " + dir.path() +
                    "/save.db");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind("error: parse error gamedata.json: ", 0), 0u) << joined(lines);
    for (const std::string& l : lines) EXPECT_TRUE(isNamedWarningOrError(l));
}
