// Lines that may repeat every frame are logged once, then counted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AllocCounter.h"
#include "base/Log.h"

namespace {

struct Capture {
    std::vector<std::string> lines;
    Capture() {
        eng::flushRepeatedLogs();  // what earlier tests left counted is not ours
        eng::setLogSink([this](const std::string& l) { lines.push_back(l); }, true);
    }
    ~Capture() { eng::clearLogSink(); }
};

void chunkMissing(int i) { ENG_LOG_REPEATED("no chunk for step %d", i); }
void otherSite() { ENG_LOG_REPEATED("another line"); }
void everyFrame(float x) { ENG_LOG_REPEATED("hero at %f", x); }

}  // namespace

TEST(RepeatedLog, FirstLineThenOneSummaryPerSiteAtTheFlush) {
    Capture c;
    for (int i = 0; i < 5; ++i) chunkMissing(i);
    otherSite();
    ASSERT_EQ(c.lines.size(), 2u);
    EXPECT_EQ(c.lines[0], "no chunk for step 0");
    EXPECT_EQ(c.lines[1], "another line");

    eng::flushRepeatedLogs();
    // The site called once has nothing to add; the other one says how often it came again.
    ASSERT_EQ(c.lines.size(), 3u);
    EXPECT_EQ(c.lines[2], "no chunk for step 0 (repeated 4 times)");

    // A flush starts the counts afresh: nothing more until the site is called again.
    eng::flushRepeatedLogs();
    EXPECT_EQ(c.lines.size(), 3u);
    chunkMissing(9);
    otherSite();
    otherSite();
    EXPECT_EQ(c.lines.size(), 3u) << "counted, not logged";
    eng::flushRepeatedLogs();
    ASSERT_EQ(c.lines.size(), 5u);
    EXPECT_EQ(c.lines[3], "no chunk for step 0 (repeated 1 time)");
    EXPECT_EQ(c.lines[4], "another line (repeated 2 times)");
}

TEST(RepeatedLog, CountingAllocatesNothing) {
    Capture c;
    everyFrame(0.f);  // the first call logs (and may allocate)
    host::resetAllocCount();
    host::setAllocCounting(true);
    for (int i = 0; i < 1000; ++i) everyFrame((float)i);
    host::setAllocCounting(false);
    EXPECT_EQ(host::allocCount(), 0u);
    eng::flushRepeatedLogs();
    ASSERT_FALSE(c.lines.empty());
    EXPECT_NE(c.lines.back().find("(repeated 1000 times)"), std::string::npos) << c.lines.back();
}

TEST(RepeatedLog, LongFirstLineIsLoggedWholeAndCutInTheSummary) {
    Capture c;
    const std::string longName(400, 'x');
    for (int i = 0; i < 2; ++i) ENG_LOG_REPEATED("chunk %s refused", longName.c_str());
    ASSERT_EQ(c.lines.size(), 1u);
    EXPECT_EQ(c.lines[0], "chunk " + longName + " refused");
    eng::flushRepeatedLogs();
    ASSERT_EQ(c.lines.size(), 2u);
    EXPECT_LT(c.lines[1].size(), (size_t)eng::RepeatedLogSite::kTextSize + 48);
    EXPECT_EQ(c.lines[1].rfind("chunk xxx", 0), 0u);
    EXPECT_NE(c.lines[1].find("(repeated 1 time)"), std::string::npos);
}
