/*
 * Runs the process-wide AudioEngine against a NullAudioBackend that records the calls it gets,
 * then compares that record with what the test asked for. Sound names resolve through the
 * FileUtils search path, which the fixture points at a scratch folder. Engine, volumes and search
 * path outlive a test, so set-up brings them into a known state, and tear-down takes the back-end
 * out and restores the path. Warnings about sounds that were not preloaded depend on NDEBUG, so
 * those checks have two branches.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "IoTestSupport.h"
#include "audio/AudioEngine.h"
#include "audio/NullAudioBackend.h"
#include "io/FileUtils.h"

using eng::AudioEngine;
using eng::NullAudioBackend;
using Call = NullAudioBackend::Call;

namespace {

/// A fresh null back-end and a sound folder on the search path for each test.
class AudioTest : public ::testing::Test {
protected:
    // clearRecord() has to come last: the volume setters reach the back-end too, and their calls
    // would otherwise count in totalCalls() and recentCalls().
    void SetUp() override {
        saved_ = eng::FileUtils::getInstance().getSearchPaths();
        eng::FileUtils::getInstance().setSearchPaths({dir_.path()});
        for (const char* f : {"explosion_1.wav", "explosion_2.wav", "music.ogg"}) std::ofstream(dir_.file(f)) << "x";
        backend_ = new NullAudioBackend();
        // The engine owns the back-end from here on. backend_ is a plain observer, so a test that
        // installs another back-end has to repoint it.
        AudioEngine::getInstance().setBackend(std::unique_ptr<eng::AudioBackend>(backend_));
        AudioEngine::getInstance().clearCache();
        AudioEngine::getInstance().setEffectsVolume(1.f);
        AudioEngine::getInstance().setBackgroundMusicVolume(1.f);
        backend_->clearRecord();
    }
    // The search path goes back before dir_ is destroyed with the fixture, so the next test does
    // not start with a path to a removed folder.
    void TearDown() override {
        AudioEngine::getInstance().setBackend(nullptr);
        AudioEngine::getInstance().clearCache();
        eng::FileUtils::getInstance().setSearchPaths(saved_);
    }
    AudioEngine& audio() { return AudioEngine::getInstance(); }
    iotest::TempDir dir_;
    NullAudioBackend* backend_ = nullptr;
    std::vector<std::string> saved_;
};

}  // namespace

TEST_F(AudioTest, EffectsGetDistinctIdsAndResolvedPaths) {
    unsigned a = audio().playEffect("explosion_2.wav");
    unsigned b = audio().playEffect("explosion_1.wav", true, 1.5f, -0.5f, 0.25f);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
    auto calls = backend_->recentCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].call, Call::PLAY_EFFECT);
    EXPECT_EQ(calls[0].fileName(), dir_.file("explosion_2.wav"));
    EXPECT_EQ(calls[0].id, a);
    EXPECT_FALSE(calls[0].loop);
    EXPECT_EQ(calls[0].pitch, 1.f);
    EXPECT_EQ(calls[0].pan, 0.f);
    EXPECT_EQ(calls[0].gain, 1.f);
    EXPECT_TRUE(calls[1].loop);
    EXPECT_EQ(calls[1].pitch, 1.5f);
    EXPECT_EQ(calls[1].pan, -0.5f);
    EXPECT_EQ(calls[1].gain, 0.25f);

    audio().stopEffect(b);
    audio().stopEffect(0);  // "no effect": not passed on
    EXPECT_EQ(backend_->count(Call::STOP_EFFECT), 1u);
    EXPECT_EQ(backend_->lastCall()->id, b);
}

TEST_F(AudioTest, MissingAndRefusedSoundsPlayNothingAndLogOnce) {
    iotest::LogCapture cap;
    // Four requests give three log lines: the second "nope.wav" is silent, while the absolute path
    // and the climb out of the folder add one each. None reaches the back-end.
    EXPECT_EQ(audio().playEffect("nope.wav"), 0u);
    EXPECT_EQ(audio().playEffect("nope.wav"), 0u);
    EXPECT_EQ(audio().playEffect("/etc/passwd"), 0u);
    audio().playBackgroundMusic("../music.ogg", true);
    EXPECT_EQ(backend_->totalCalls(), 0u);
    EXPECT_EQ(cap.lines.size(), 3u) << cap.all();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
}

TEST_F(AudioTest, VolumesAreClampedAndPassedOn) {
    // NaN compares false with any bound, so a plain range check would let it through; here it has
    // to end as 0.
    const std::pair<float, float> cases[] = {{0.5f, 0.5f}, {-1.f, 0.f}, {3.f, 1.f}, {std::nanf(""), 0.f}};
    for (const auto& c : cases) {
        audio().setEffectsVolume(c.first);
        EXPECT_EQ(audio().getEffectsVolume(), c.second);
        EXPECT_EQ(backend_->lastCall()->volume, c.second);
        audio().setBackgroundMusicVolume(c.first);
        EXPECT_EQ(audio().getBackgroundMusicVolume(), c.second);
        EXPECT_EQ(backend_->lastCall()->call, Call::MUSIC_VOLUME);
    }
    // Pan 7 and gain 9 come down to the limit 1, and pitch -2 is replaced by the normal pitch 1.
    audio().playEffect("explosion_2.wav", false, -2.f, 7.f, 9.f);  // nonsense pitch, pan, gain
    EXPECT_EQ(backend_->lastCall()->pitch, 1.f);
    EXPECT_EQ(backend_->lastCall()->pan, 1.f);
    EXPECT_EQ(backend_->lastCall()->gain, 1.f);
}

TEST_F(AudioTest, MusicPreloadPauseAndNewBackendKeepsVolumes) {
    audio().preloadBackgroundMusic("music.ogg");
    audio().preloadEffect("explosion_1.wav");
    audio().playBackgroundMusic("music.ogg", true);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    EXPECT_TRUE(backend_->lastCall()->loop);
    audio().pauseAll();
    EXPECT_TRUE(backend_->isPaused());
    audio().resumeAll();
    EXPECT_FALSE(backend_->isPaused());
    audio().stopBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(backend_->count(Call::PRELOAD_MUSIC), 1u);
    EXPECT_EQ(backend_->count(Call::PRELOAD_EFFECT), 1u);

    // Set before the swap: setBackend() has to hand the stored volume to the new back-end, which
    // has not heard of it.
    audio().setEffectsVolume(0.25f);
    auto* next = new NullAudioBackend();
    audio().setBackend(std::unique_ptr<eng::AudioBackend>(next));
    backend_ = next;
    EXPECT_EQ(next->count(Call::EFFECTS_VOLUME), 1u);
    auto calls = next->recentCalls();
    bool sawVolume = false;
    for (const auto& c : calls)
        if (c.call == Call::EFFECTS_VOLUME) sawVolume = c.volume == 0.25f;
    EXPECT_TRUE(sawVolume);
}

TEST_F(AudioTest, RecordStaysBoundedInLongRuns) {
    // Three full histories plus 5 end off a multiple of kHistory, so a record that lines up just
    // at whole rounds would fail.
    const size_t plays = NullAudioBackend::kHistory * 3 + 5;
    unsigned last = 0;
    for (size_t i = 0; i < plays; ++i) last = audio().playEffect("explosion_1.wav");
    EXPECT_EQ(backend_->count(Call::PLAY_EFFECT), plays);
    auto calls = backend_->recentCalls();
    ASSERT_EQ(calls.size(), NullAudioBackend::kHistory);
    EXPECT_EQ(calls.back().id, last);
    // Ids rise by one per play here. If kHistory were 4 and the last id 17, the record would hold
    // 14, 15, 16, 17 and its front would be 17 - 4 + 1 = 14.
    EXPECT_EQ(calls.front().id, last - NullAudioBackend::kHistory + 1);  // oldest kept, in order
}

TEST_F(AudioTest, FirstPlayOfASoundThatWasNotPreloadedIsLoggedInDebugBuilds) {
    iotest::LogCapture cap;
    audio().preloadEffect("explosion_1.wav");
    audio().preloadBackgroundMusic("music.ogg");
    audio().playEffect("explosion_1.wav");
    audio().playBackgroundMusic("music.ogg", true);
    EXPECT_TRUE(cap.lines.empty()) << cap.all();  // preloaded: played from memory

    audio().playEffect("explosion_2.wav");  // never preloaded
    audio().playEffect("explosion_2.wav");  // loaded by the first play
    audio().unloadEffect("explosion_1.wav");
    audio().playEffect("explosion_1.wav");  // freed, so loaded again
    audio().playEffect("nope.wav");         // missing: its own line, nothing loaded
#ifndef NDEBUG
    // One line each for the first "explosion_2.wav", the reloaded "explosion_1.wav" and the
    // missing file. ASSERT ends the test on another count, since the indexes below need three
    // entries.
    ASSERT_EQ(cap.lines.size(), 3u) << cap.all();
    EXPECT_NE(cap.lines[0].find("\"explosion_2.wav\" played without being preloaded"), std::string::npos)
        << cap.lines[0];
    EXPECT_NE(cap.lines[1].find("\"explosion_1.wav\" played without being preloaded"), std::string::npos)
        << cap.lines[1];
    EXPECT_EQ(cap.lines[2].find("preloaded"), std::string::npos) << cap.lines[2];
#else
    ASSERT_EQ(cap.lines.size(), 1u) << cap.all();  // only the missing sound
#endif
    // Two plays of each existing sound; "nope.wav" did not get this far.
    EXPECT_EQ(backend_->count(Call::PLAY_EFFECT), 4u);

    // A new device holds nothing: what was preloaded on the old one counts as not preloaded.
    cap.lines.clear();
    audio().setBackend(std::unique_ptr<eng::AudioBackend>(backend_ = new NullAudioBackend()));
    // "explosion_2.wav" was loaded on the old back-end, so a new warning shows that the engine
    // forgets what was loaded when the device changes.
    audio().playEffect("explosion_2.wav");
#ifndef NDEBUG
    EXPECT_EQ(cap.lines.size(), 1u) << cap.all();
#else
    EXPECT_TRUE(cap.lines.empty()) << cap.all();
#endif
}
