// The host's log level: warnings and errors by default, debug lines with
// --verbose or RUBBLERUN_LOG=debug; a hidden line costs no allocation.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "AllocCounter.h"
#include "HostOptions.h"
#include "base/Log.h"

namespace {

using eng::LogLevel;

// The pointers in argv lead into the strings of args, so the program name is inserted before any
// pointer is taken: inserting later would move the strings. args is a copy, which gives parse
// writable characters.
host::HostOptions parsed(std::vector<std::string> args) {
    args.insert(args.begin(), "rubblerun");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    host::HostOptions o;
    std::string error;
    EXPECT_TRUE(o.parse((int)argv.size(), argv.data(), error)) << error;
    return o;
}

/// The stderr lines of a short headless run, with `env` set for the host alone.
std::vector<std::string> stderrOfRun(const std::string& env, const std::string& flags) {
    char tmpl[] = "/tmp/rubblerun-loglevel-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    // env -u first drops a level inherited from the caller's shell, then env may set one. The
    // redirections work left to right: stderr goes to the pipe, then stdout is thrown away.
    // Swapped, both would be thrown away.
    const std::string cmd = "env -u RUBBLERUN_LOG " + env + " " + RR_HOST_BINARY +
                            " --headless --frames 300 --seed 4 --save " + dir + "/save.db " + flags +
                            " 2>&1 >/dev/null";
    std::vector<std::string> lines;
    FILE* p = popen(cmd.c_str(), "r");
    if (p) {
        std::array<char, 4096> buf;
        while (fgets(buf.data(), (int)buf.size(), p)) {
            std::string l = buf.data();
            // The last line may lack its newline, so it is checked before being cut.
            if (!l.empty() && l.back() == '\n') l.pop_back();
            lines.push_back(l);
        }
        // A run that failed could also print no debug lines, so the exit code is checked before
        // silence is taken as a result.
        EXPECT_EQ(pclose(p), 0) << cmd;
    }
    std::filesystem::remove_all(dir);
    return lines;
}

size_t countStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
    size_t n = 0;
    // The comparison yields 0 or 1, which is added to the count. A prefix further inside a line is
    // not counted.
    for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0;
    return n;
}

std::string joined(const std::vector<std::string>& lines) {
    std::ostringstream s;
    for (const std::string& l : lines) s << l << "\n";
    return s.str();
}

}  // namespace

// An empty variable counts as unset, and level names match in either case. An unknown name leaves
// the level to the flag or the default but is still reported, even when --verbose has already
// decided.
TEST(HostLogLevel, FlagAndEnvironmentChooseTheLevel) {
    const struct {
        std::vector<std::string> args;
        const char* env;  ///< RUBBLERUN_LOG, null when unset
        LogLevel level;
        bool problem;
    } cases[] = {
        {{}, nullptr, LogLevel::warning, false},
        {{}, "", LogLevel::warning, false},
        {{"--verbose"}, nullptr, LogLevel::debug, false},
        {{}, "debug", LogLevel::debug, false},
        {{}, "INFO", LogLevel::info, false},
        {{}, "error", LogLevel::error, false},
        {{"--verbose"}, "error", LogLevel::debug, false},  // the flag is the more explicit ask
        {{}, "loud", LogLevel::warning, true},
        {{"--verbose"}, "loud", LogLevel::debug, true},
    };
    for (const auto& c : cases) {
        const host::HostOptions o = parsed(c.args);
        std::string problem;
        // The variable's value is passed as an argument, so these rows leave the environment of
        // the test process alone.
        EXPECT_EQ(o.logLevel(c.env, problem), c.level) << (c.env ? c.env : "(unset)");
        EXPECT_EQ(!problem.empty(), c.problem) << problem;
        if (c.problem) {
            EXPECT_NE(problem.find("RUBBLERUN_LOG: unknown level 'loud'"), std::string::npos) << problem;
        }
    }
}

TEST(HostLogLevel, DebugLinesOnlyWithVerboseOrTheEnvironment) {
    // The title's set-up traces its tile pool at debug level.
    const std::vector<std::string> quiet = stderrOfRun("", "");
    EXPECT_EQ(countStartingWith(quiet, "debug: "), 0u) << joined(quiet);
    EXPECT_EQ(countStartingWith(quiet, "info: "), 0u) << joined(quiet);

    // The first element spells out its type because the compiler cannot deduce one from bare
    // braces; the second is converted to it.
    for (const auto& [env, flags] : {std::pair<std::string, std::string>{"", "--verbose"},
                                     {"RUBBLERUN_LOG=debug", ""}}) {
        const std::vector<std::string> loud = stderrOfRun(env, flags);
        // Exactly one, so neither way of asking may print the line twice.
        EXPECT_EQ(countStartingWith(loud, "debug: creating tiles"), 1u) << env << flags << "\n" << joined(loud);
        EXPECT_GT(countStartingWith(loud, "info: "), 0u) << joined(loud);
    }

    const std::vector<std::string> info = stderrOfRun("RUBBLERUN_LOG=info", "");
    EXPECT_EQ(countStartingWith(info, "debug: "), 0u) << joined(info);
    EXPECT_GT(countStartingWith(info, "info: "), 0u) << joined(info);

    const std::vector<std::string> unknown = stderrOfRun("RUBBLERUN_LOG=loud", "");
    ASSERT_FALSE(unknown.empty());
    // The complaint has to be the very first line, ahead of anything the run itself logs.
    EXPECT_EQ(unknown[0].rfind("warning: RUBBLERUN_LOG: unknown level 'loud'", 0), 0u) << joined(unknown);
    EXPECT_EQ(countStartingWith(unknown, "debug: "), 0u) << joined(unknown);
}

TEST(HostLogLevel, AHiddenLineAllocatesNothing) {
    // Level and sink are shared by the whole process, so the level is put back at the end for the
    // tests that follow.
    const LogLevel saved = eng::logLevel();
    eng::setLogLevel(LogLevel::warning);
    // A listening sink would have the hidden lines formatted after all, as the second half shows,
    // so none may be left from before.
    eng::clearLogSink();
    // Longer than the stack buffer: shown, it would be formatted on the heap.
    const std::string longText(4000, 'x');
    // longText is built before this, and counting stops before the check, so neither the text's
    // own allocation nor the test library's can enter the count.
    host::resetAllocCount();
    host::setAllocCounting(true);
    for (int i = 0; i < 100; ++i) {
        eng::logDebug("trace %d %s", i, longText.c_str());
        eng::logInfo("set-up %s", longText.c_str());
        ENG_LOG_REPEATED_DEBUG("per frame %d", i);
    }
    host::setAllocCounting(false);
    EXPECT_EQ(host::allocCount(), 0u);

    // The counter does see the same line once something listens.
    eng::setLogSink([](const std::string&) {}, true);
    host::resetAllocCount();
    host::setAllocCounting(true);
    // The level is still warning, so it is the sink alone that makes this line get formatted.
    // Without this half, a counter that does not work would also give the zero above.
    eng::logDebug("trace %d %s", 0, longText.c_str());
    host::setAllocCounting(false);
    EXPECT_GT(host::allocCount(), 0u);
    eng::clearLogSink();
    eng::setLogLevel(saved);
}
