// The browser's sound back-end decides in C++ what is decoded, what sounds on
// which voice and what waits; a fake bridge stands for the browser.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Log.h"
#include "engine_web/FakeAudioBridge.h"

namespace {

using testing_audio::FakeAudioBridge;

class WebAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("rr_web_audio_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        shot = write("shot.wav", 44);
        boom = write("boom.wav", 100);
        music = write("music.wav", 300);
        missing = (dir / "missing.wav").string();
        eng::setLogSink([this](const std::string& line) { logs.push_back(line); }, true);
        fake = new FakeAudioBridge();
        audio.reset(new eng::WebAudioBackend(std::unique_ptr<eng::WebAudioBridge>(fake)));
    }
    void TearDown() override {
        audio.reset();
        eng::clearLogSink();
        std::filesystem::remove_all(dir);
    }
    std::string write(const char* name, size_t bytes) {
        std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
        return path;
    }
    /// The file's bytes went to the decoder, which answers `ok`.
    int decoded(const std::string& path, bool ok = true) {
        int handle = audio->soundHandle(path);
        audio->soundDecoded(handle, ok);
        return handle;
    }
    int logsMentioning(const std::string& text) const {
        int n = 0;
        for (const std::string& l : logs) n += l.find(text) != std::string::npos;
        return n;
    }

    std::filesystem::path dir;
    std::string shot, boom, music, missing;
    std::vector<std::string> logs;
    FakeAudioBridge* fake = nullptr;  // owned by `audio`
    std::unique_ptr<eng::WebAudioBackend> audio;
};

TEST_F(WebAudioBackendTest, EachFileIsReadAndDecodedOncePerPath) {
    EXPECT_TRUE(audio->preloadEffect(shot));
    EXPECT_EQ(fake->decodes, 1);
    EXPECT_EQ(fake->lastDecodeSize, 44u);
    const int handle = decoded(shot);
    EXPECT_TRUE(audio->preloadEffect(shot));
    EXPECT_TRUE(audio->playEffect(1, shot, false, 1.f, 0.f, 1.f));
    EXPECT_TRUE(audio->playEffect(2, shot, false, 1.f, 0.f, 1.f));
    EXPECT_EQ(fake->decodes, 1);
    ASSERT_GE(fake->voiceOf(2), 0);
    EXPECT_EQ(fake->voices[fake->voiceOf(2)].sound, handle);
    // Music and effects share the cache; another path is another sound.
    EXPECT_TRUE(audio->preloadBackgroundMusic(shot));
    EXPECT_TRUE(audio->preloadBackgroundMusic(music));
    EXPECT_EQ(fake->decodes, 2);
    EXPECT_NE(audio->soundHandle(music), handle);
    EXPECT_EQ(audio->counts().decoded, 1u);
}

TEST_F(WebAudioBackendTest, AnUnusableFileIsLoggedOnceAndRefused) {
    write("empty.wav", 0);
    const std::string empty = (dir / "empty.wav").string();
    for (const std::string& path : {missing, empty}) {
        EXPECT_FALSE(audio->preloadEffect(path)) << path;
        EXPECT_FALSE(audio->preloadEffect(path)) << path;
        EXPECT_FALSE(audio->playEffect(1, path, true, 1.f, 0.f, 1.f)) << path;
        EXPECT_FALSE(audio->playBackgroundMusic(path, true)) << path;
        EXPECT_FALSE(audio->isBackgroundMusicPlaying()) << path;
        EXPECT_EQ(logsMentioning(path), 1) << path;
    }
    // A file the browser cannot decode: named once, then refused like a missing one.
    audio->preloadEffect(boom);
    decoded(boom, false);
    EXPECT_EQ(logsMentioning(boom), 1);
    EXPECT_FALSE(audio->playEffect(2, boom, false, 1.f, 0.f, 1.f));
    EXPECT_FALSE(audio->preloadEffect(boom));
    EXPECT_EQ(fake->decodes, 1);
    EXPECT_EQ(fake->effectStarts, 0);
    EXPECT_EQ(audio->counts().failed, 3u);
}

TEST_F(WebAudioBackendTest, AnEffectStartsWithItsPitchPanAndGainUnderItsId) {
    audio->preloadEffect(shot);
    decoded(shot);
    struct Case {
        float pitch, pan, gain;
        float rate, wantPan, wantGain;
    };
    const Case cases[] = {
        {1.f, 0.f, 1.f, 1.f, 0.f, 1.f},
        {1.5f, -0.5f, 0.25f, 1.5f, -0.5f, 0.25f},
        {0.f, 3.f, 2.f, 1.f, 1.f, 1.f},          // out of range: as recorded, hard right, full
        {NAN, NAN, NAN, 1.f, 0.f, 0.f},          // not numbers: as recorded, centre, silent
        {-2.f, -9.f, -1.f, 1.f, -1.f, 0.f},
    };
    unsigned id = 10;
    for (const Case& c : cases) {
        ASSERT_TRUE(audio->playEffect(++id, shot, false, c.pitch, c.pan, c.gain));
        const int v = fake->voiceOf(id);
        ASSERT_GE(v, 0) << id;
        EXPECT_FLOAT_EQ(fake->voices[v].rate, c.rate) << id;
        EXPECT_FLOAT_EQ(fake->voices[v].pan, c.wantPan) << id;
        EXPECT_FLOAT_EQ(fake->voices[v].gain, c.wantGain) << id;
        EXPECT_FALSE(fake->voices[v].loop);
    }
    EXPECT_FALSE(audio->playEffect(0, shot, false, 1.f, 0.f, 1.f));  // 0 is "not playing"
}

TEST_F(WebAudioBackendTest, SilentOrDecodingOneShotsAreDroppedLoopsWait) {
    audio->preloadEffect(shot);
    audio->preloadEffect(boom);
    decoded(shot);
    // Waiting for the page's first gesture: one-shots are accepted and dropped, a loop sounds once it runs.
    fake->running = false;
    EXPECT_TRUE(audio->playEffect(1, shot, false, 1.f, 0.f, 1.f));
    EXPECT_TRUE(audio->playEffect(2, shot, true, 1.f, 0.f, 1.f));
    EXPECT_EQ(fake->voiceOf(1), -1);
    ASSERT_GE(fake->voiceOf(2), 0);
    EXPECT_TRUE(fake->voices[fake->voiceOf(2)].loop);
    // Paused by the game (a hidden tab): the same.
    fake->running = true;
    audio->pauseAll();
    EXPECT_TRUE(fake->suspended);
    EXPECT_TRUE(audio->playEffect(3, shot, false, 1.f, 0.f, 1.f));
    EXPECT_EQ(fake->voiceOf(3), -1);
    audio->resumeAll();
    EXPECT_FALSE(fake->suspended);
    EXPECT_TRUE(audio->playEffect(4, shot, false, 1.f, 0.f, 1.f));
    EXPECT_GE(fake->voiceOf(4), 0);
    // Still decoding: a one-shot is dropped; a loop holds a voice and starts with the decode.
    EXPECT_TRUE(audio->playEffect(5, boom, false, 1.f, 0.f, 1.f));
    EXPECT_TRUE(audio->playEffect(6, boom, true, 0.5f, 0.25f, 0.75f));
    EXPECT_EQ(fake->voiceOf(6), -1);
    EXPECT_EQ(audio->activeVoices(), 3);
    const int handle = decoded(boom);
    const int v = fake->voiceOf(6);
    ASSERT_GE(v, 0);
    EXPECT_EQ(fake->voices[v].sound, handle);
    EXPECT_FLOAT_EQ(fake->voices[v].rate, 0.5f);
    EXPECT_FLOAT_EQ(fake->voices[v].gain, 0.75f);
    EXPECT_EQ(fake->voiceOf(5), -1);
    EXPECT_EQ(audio->counts().effectsDropped, 3u);
    EXPECT_EQ(audio->counts().effectsStarted, 3u);
}

TEST_F(WebAudioBackendTest, AWaitingLoopWhoseDecodeFailsFreesItsVoice) {
    audio->preloadEffect(boom);
    EXPECT_TRUE(audio->playEffect(1, boom, true, 1.f, 0.f, 1.f));
    EXPECT_EQ(audio->activeVoices(), 1);
    decoded(boom, false);
    EXPECT_EQ(audio->activeVoices(), 0);
    EXPECT_EQ(fake->effectStarts, 0);
    // A stop of it afterwards asks nothing of the browser.
    audio->stopEffect(1);
    EXPECT_EQ(fake->effectStops, 0);
}

TEST_F(WebAudioBackendTest, VoicesAreFreedByStopAndByTheirEndAndRefusedWhenAllBusy) {
    audio->preloadEffect(shot);
    decoded(shot);
    for (unsigned id = 1; id <= (unsigned)eng::WebAudioBackend::kVoices; ++id)
        ASSERT_TRUE(audio->playEffect(id, shot, id % 2 == 0, 1.f, 0.f, 1.f));
    EXPECT_FALSE(audio->playEffect(100, shot, false, 1.f, 0.f, 1.f));
    EXPECT_EQ(audio->counts().effectsRefused, 1u);

    // Stopping one stops its source only.
    const int v7 = fake->voiceOf(7);
    audio->stopEffect(7);
    EXPECT_EQ(fake->voices[v7].id, 0u);
    EXPECT_EQ(fake->effectStops, 1);
    EXPECT_GE(fake->voiceOf(8), 0);
    audio->stopEffect(7);  // already stopped: nothing more
    audio->stopEffect(999);
    EXPECT_EQ(fake->effectStops, 1);

    // A new effect takes the freed voice; the old one's late end does not free it.
    ASSERT_TRUE(audio->playEffect(101, shot, false, 1.f, 0.f, 1.f));
    EXPECT_EQ(fake->voiceOf(101), v7);
    audio->effectEnded(v7, 7);
    EXPECT_EQ(audio->activeVoices(), eng::WebAudioBackend::kVoices);
    // Its own end does.
    audio->effectEnded(v7, 101);
    EXPECT_EQ(audio->activeVoices(), eng::WebAudioBackend::kVoices - 1);
    audio->effectEnded(-1, 1);
    audio->effectEnded(eng::WebAudioBackend::kVoices, 1);

    audio->stopAllEffects();
    EXPECT_EQ(audio->activeVoices(), 0);
    EXPECT_EQ(fake->effectStops, eng::WebAudioBackend::kVoices);  // 1 + the 31 still holding a voice
}

TEST_F(WebAudioBackendTest, MusicWaitsForItsDecodeReplacesTheOldAndEnds) {
    EXPECT_TRUE(audio->playBackgroundMusic(music, true));
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(fake->musicStarts, 0);
    const int handle = decoded(music);
    EXPECT_EQ(fake->musicStarts, 1);
    EXPECT_EQ(fake->musicSound, handle);
    EXPECT_TRUE(fake->musicLoop);
    const unsigned first = fake->musicSerial;

    // Another music replaces it; the old one's end means nothing then.
    audio->preloadBackgroundMusic(boom);
    decoded(boom);
    EXPECT_TRUE(audio->playBackgroundMusic(boom, false));
    EXPECT_EQ(fake->musicStops, 1);
    EXPECT_EQ(fake->musicStarts, 2);
    EXPECT_FALSE(fake->musicLoop);
    audio->musicEnded(first);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->musicEnded(fake->musicSerial);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
    EXPECT_EQ(fake->musicStops, 1);  // nothing sounded any more

    // A music stopped while it waits does not start with its decode.
    audio->unloadEffect(music);
    EXPECT_TRUE(audio->playBackgroundMusic(music, true));
    audio->stopBackgroundMusic();
    decoded(music);
    EXPECT_EQ(fake->musicStarts, 2);
    EXPECT_EQ(audio->counts().musicStarted, 2u);
}

TEST_F(WebAudioBackendTest, UnloadStopsItsEffectsAndTheNextPlayDecodesAgain) {
    audio->preloadEffect(shot);
    const int first = decoded(shot);
    audio->preloadEffect(boom);
    decoded(boom);
    audio->playEffect(1, shot, true, 1.f, 0.f, 1.f);
    audio->playEffect(2, boom, true, 1.f, 0.f, 1.f);
    audio->unloadEffect(shot);
    EXPECT_EQ(fake->voiceOf(1), -1);
    EXPECT_GE(fake->voiceOf(2), 0);
    EXPECT_TRUE(fake->released[first]);
    EXPECT_EQ(audio->soundHandle(shot), 0);
    audio->unloadEffect(shot);  // twice, or a name never loaded: nothing
    audio->unloadEffect(missing);
    EXPECT_EQ(fake->releases, 1);

    EXPECT_TRUE(audio->preloadEffect(shot));
    const int second = audio->soundHandle(shot);
    EXPECT_NE(second, first);
    EXPECT_EQ(fake->decodes, 3);
    // A late answer for the released handle changes nothing.
    audio->soundDecoded(first, true);
    audio->soundDecoded(0, true);
    audio->soundDecoded(999, true);
    EXPECT_EQ(audio->counts().decoded, 2u);
}

TEST_F(WebAudioBackendTest, VolumesGoToTheBussesClamped) {
    EXPECT_FLOAT_EQ(fake->musicVolume, 1.f);  // set when the back-end is made
    audio->setBackgroundMusicVolume(0.5f);
    audio->setEffectsVolume(2.f);
    EXPECT_FLOAT_EQ(fake->musicVolume, 0.5f);
    EXPECT_FLOAT_EQ(fake->effectsVolume, 1.f);
    audio->setEffectsVolume(NAN);
    audio->setBackgroundMusicVolume(-1.f);
    EXPECT_FLOAT_EQ(fake->effectsVolume, 0.f);
    EXPECT_FLOAT_EQ(fake->musicVolume, 0.f);
}

TEST_F(WebAudioBackendTest, ClosingStopsEverythingAndReleasesTheBuffers) {
    // The bridge dies with its back-end: it hands its counts out as it goes.
    struct Watch : FakeAudioBridge {
        int* stops = nullptr;
        int* released = nullptr;
        ~Watch() override {
            *stops = effectStops + musicStops;
            *released = releases;
        }
    };
    int stops = -1, released = -1;
    {
        auto* watch = new Watch();
        watch->stops = &stops;
        watch->released = &released;
        eng::WebAudioBackend closing((std::unique_ptr<eng::WebAudioBridge>(watch)));
        closing.preloadEffect(shot);
        closing.preloadEffect(missing);
        closing.soundDecoded(closing.soundHandle(shot), true);
        closing.playEffect(1, shot, true, 1.f, 0.f, 1.f);
        closing.playEffect(2, shot, false, 1.f, 0.f, 1.f);
        closing.effectEnded(watch->voiceOf(2), 2);
        closing.playBackgroundMusic(shot, true);
    }
    EXPECT_EQ(stops, 2);     // the loop and the music; the ended one-shot holds nothing
    EXPECT_EQ(released, 1);  // the decoded sound; the missing one never reached the browser
}

TEST_F(WebAudioBackendTest, TheLineNamesTheContextAndTheCounts) {
    audio->preloadEffect(shot);
    decoded(shot);
    audio->playEffect(1, shot, false, 1.f, 0.f, 1.f);
    EXPECT_NE(audio->describe().find("context running, 1.5 s played; 1 sounds decoded, 0 failed; effects 1 started"),
              std::string::npos)
        << audio->describe();
    fake->running = false;
    EXPECT_NE(audio->describe().find("context never ran"), std::string::npos) << audio->describe();
}

TEST(WebAudioBackendCreate, OutsideTheBrowserThereIsNone) {
    eng::setLogSink([](const std::string&) {}, true);
    EXPECT_EQ(eng::WebAudioBackend::create(), nullptr);
    eng::clearLogSink();
}

}  // namespace
