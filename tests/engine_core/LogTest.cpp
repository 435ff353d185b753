// Log levels: which lines reach stderr at each shown level, what a sink gets,
// and repeated lines at their own level.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/Log.h"

namespace {

using eng::LogLevel;

/// Restores the shown level and the sink whatever a test did.
class LogLevels : public ::testing::Test {
protected:
    void SetUp() override {
        // Pending repeat counts are global; flushing them here, before a test captures stderr,
        // keeps their summaries out of its expected text.
        eng::flushRepeatedLogs();  // what earlier tests left counted is not ours
        saved_ = eng::logLevel();
    }
    void TearDown() override {
        // The sink goes first because it may refer to locals of a test that has already returned.
        eng::clearLogSink();
        eng::setLogLevel(saved_);
    }

    /// What one line at each level writes to stderr with `shown` as the level.
    static std::string stderrAt(LogLevel shown) {
        // The level stays changed after the call. Tests that go on logging depend on the last
        // value passed here, and TearDown puts the saved one back.
        eng::setLogLevel(shown);
        ::testing::internal::CaptureStderr();
        eng::logError("e %d", 1);
        eng::logWarning("w %d", 2);
        eng::logInfo("i %d", 3);
        eng::logDebug("d %d", 4);
        return ::testing::internal::GetCapturedStderr();
    }

private:
    LogLevel saved_ = LogLevel::warning;
};

// Calls with different numbers still count as repeats of one message, and the summary shows the
// first text: 10, 11, 12 gives "pool grew to 10" and then the same line with "(repeated 2 times)".
void repeatedDebug(int i) { ENG_LOG_REPEATED_DEBUG("pool grew to %d", i); }

}  // namespace

TEST_F(LogLevels, WarningsAndErrorsByDefaultMoreAsTheLevelRises) {
    eng::setLogLevel(LogLevel::warning);  // what a process starts with
    EXPECT_EQ(eng::logLevel(), LogLevel::warning);
    // Each row adds one line to the row before it: a level shows itself and everything more
    // severe.
    const struct {
        LogLevel shown;
        const char* expected;
    } cases[] = {
        {LogLevel::error, "error: e 1\n"},
        {LogLevel::warning, "error: e 1\nwarning: w 2\n"},
        {LogLevel::info, "error: e 1\nwarning: w 2\ninfo: i 3\n"},
        {LogLevel::debug, "error: e 1\nwarning: w 2\ninfo: i 3\ndebug: d 4\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(stderrAt(c.shown), c.expected) << eng::logLevelName(c.shown);
}

TEST_F(LogLevels, UnleveledLogIsAWarning) {
    eng::setLogLevel(LogLevel::error);
    ::testing::internal::CaptureStderr();
    // Counts as a warning, which is less severe than error, so nothing is written at this level.
    eng::log("old call %s", "hidden");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    eng::setLogLevel(LogLevel::warning);
    ::testing::internal::CaptureStderr();
    // The message brings its own line break, yet the output ends with just one.
    eng::log("old call %s\n", "shown");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "warning: old call shown\n");
}

TEST_F(LogLevels, ASinkGetsEveryLevelWhateverIsShownAndQuietSilencesStderr) {
    std::vector<std::pair<LogLevel, std::string>> got;
    eng::setLevelLogSink([&](LogLevel l, const std::string& line) { got.emplace_back(l, line); }, true);
    // The shown level is error, yet the sink gets all four lines; the level limits stderr alone.
    EXPECT_EQ(stderrAt(LogLevel::error), "") << "quiet: only the sink hears";
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], std::make_pair(LogLevel::error, std::string("e 1")));
    EXPECT_EQ(got[3], std::make_pair(LogLevel::debug, std::string("d 4")));

    // A plain sink, not quiet: stderr still shows only the shown levels.
    std::vector<std::string> plain;
    eng::setLogSink([&](const std::string& line) { plain.push_back(line); });
    EXPECT_EQ(stderrAt(LogLevel::warning), "error: e 1\nwarning: w 2\n");
    EXPECT_EQ(plain, (std::vector<std::string>{"e 1", "w 2", "i 3", "d 4"}));
    EXPECT_TRUE(eng::logEnabled(LogLevel::debug)) << "a sink listens to every level";
    eng::clearLogSink();
    // The last stderrAt() call left the level at warning. With no sink listening, that level alone
    // decides, so debug is off and error is on.
    EXPECT_FALSE(eng::logEnabled(LogLevel::debug));
    EXPECT_TRUE(eng::logEnabled(LogLevel::error));
}

TEST_F(LogLevels, RepeatedLinesKeepTheirLevelAndAreNotCountedWhileHidden) {
    eng::setLogLevel(LogLevel::warning);
    ::testing::internal::CaptureStderr();
    // These five calls must leave no trace. Were they counted, the summary further down would
    // report more than 2 repeats.
    for (int i = 0; i < 5; ++i) repeatedDebug(i);
    eng::flushRepeatedLogs();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "hidden: neither logged nor counted";

    eng::setLogLevel(LogLevel::debug);
    ::testing::internal::CaptureStderr();
    // The first call is written at once and the other two are only counted, so the flush reports
    // 2, not 3.
    for (int i = 10; i < 13; ++i) repeatedDebug(i);
    eng::flushRepeatedLogs();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "debug: pool grew to 10\ndebug: pool grew to 10 (repeated 2 times)\n");

    // Counted while shown, then hidden at the flush: the summary follows its level.
    repeatedDebug(20);
    // The level is checked again when the flush writes, not just when the line was logged.
    eng::setLogLevel(LogLevel::warning);
    ::testing::internal::CaptureStderr();
    eng::flushRepeatedLogs();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    ::testing::internal::CaptureStderr();
    // Errors are shown at the warning level still in force, so the first line and the summary for
    // the other two both appear.
    for (int i = 0; i < 3; ++i) ENG_LOG_REPEATED_ERROR("store %s unwritable", "save.db");
    eng::flushRepeatedLogs();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "error: store save.db unwritable\nerror: store save.db unwritable (repeated 2 times)\n");
}

TEST_F(LogLevels, LevelNamesReadInAnyCase) {
    // Letter case is ignored, but the whole name must match: "debug " with a trailing space is
    // unknown. For unknown names the expected level is info, the value the variable holds before
    // the call.
    const struct {
        const char* name;
        bool known;
        LogLevel level;
    } cases[] = {
        {"error", true, LogLevel::error}, {"WARNING", true, LogLevel::warning}, {"Info", true, LogLevel::info},
        {"debug", true, LogLevel::debug}, {"verbose", false, LogLevel::info},   {"", false, LogLevel::info},
        {"debug ", false, LogLevel::info},
    };
    for (const auto& c : cases) {
        // Set afresh for each row, so that a failed parse can be seen to leave it alone.
        LogLevel l = LogLevel::info;
        EXPECT_EQ(eng::parseLogLevel(c.name, l), c.known) << c.name;
        EXPECT_EQ(l, c.level) << c.name;
    }
    LogLevel l = LogLevel::info;
    // A null name is refused like an unknown one, without being read.
    EXPECT_FALSE(eng::parseLogLevel(nullptr, l));
    // Every name that logLevelName() gives must parse back to the same level.
    for (LogLevel each : {LogLevel::error, LogLevel::warning, LogLevel::info, LogLevel::debug}) {
        ASSERT_TRUE(eng::parseLogLevel(eng::logLevelName(each), l));
        EXPECT_EQ(l, each);
    }
}
