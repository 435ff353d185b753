// Steady play through the browser's sound back-end allocates nothing once each
// sound was loaded: the effects, loops, music, ends, volumes and pauses of a run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "AllocCounter.h"
#include "base/Log.h"
#include "engine_web/FakeAudioBridge.h"

namespace {

TEST(WebAudioAlloc, PlayingLoadedSoundsAllocatesNothing) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("rr_web_audio_alloc_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string shot = (dir / "shot.wav").string(), music = (dir / "music.wav").string();
    const std::string missing = (dir / "missing.wav").string();
    // Filler bytes are enough: the outcome of decoding is reported by the soundDecoded calls
    // below.
    std::ofstream(shot, std::ios::binary) << std::string(64, 'x');
    std::ofstream(music, std::ios::binary) << std::string(64, 'y');
    eng::setLogSink([](const std::string&) {}, true);

    auto* fake = new testing_audio::FakeAudioBridge();
    // The backend owns the bridge, and fake stays usable while audio lives. Without the extra
    // parentheses this would declare a function with a parameter named fake.
    eng::WebAudioBackend audio((std::unique_ptr<eng::WebAudioBridge>(fake)));
    audio.preloadEffect(shot);
    audio.preloadBackgroundMusic(music);
    audio.preloadEffect(missing);
    // The missing file gets no such report, so it stays a sound that cannot play.
    audio.soundDecoded(audio.soundHandle(shot), true);
    audio.soundDecoded(audio.soundHandle(music), true);
    audio.playEffect(1, shot, false, 1.f, 0.f, 1.f);  // the first play

    host::resetAllocCount();
    host::setAllocCounting(true);
    unsigned id = 2;
    for (int round = 0; round < 200; ++round) {
        const unsigned one = id++, loop = id++;
        audio.playEffect(one, shot, false, 1.25f, -0.5f, 0.8f);
        audio.playEffect(loop, shot, true, 1.f, 0.5f, 1.f);
        audio.playEffect(id++, missing, false, 1.f, 0.f, 1.f);
        // The end is reported with both the voice the bridge gave and the effect's id, as the
        // looped effect is still playing.
        audio.effectEnded(fake->voiceOf(one), one);
        audio.stopEffect(loop);
        // Holds for rounds 0, 20 and so on to 180, ten times in all.
        if (round % 20 == 0) {
            audio.playBackgroundMusic(music, true);
            audio.setEffectsVolume(0.5f);
            audio.setBackgroundMusicVolume(0.25f);
            audio.pauseAll();
            audio.playEffect(id++, shot, false, 1.f, 0.f, 1.f);  // dropped while paused
            audio.resumeAll();
        }
    }
    audio.stopAllEffects();
    host::setAllocCounting(false);
    EXPECT_EQ(host::allocCount(), 0u);
    // One first play plus two in each of 200 rounds. The 200 plays of the missing file and the ten
    // while paused are not counted.
    EXPECT_EQ(audio.counts().effectsStarted, 401u);  // the played ones did reach the browser
    eng::clearLogSink();
    std::filesystem::remove_all(dir);
}

}  // namespace
