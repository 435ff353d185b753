#pragma once
// A Web Audio bridge without a browser: it keeps what it was last asked, in
// fixed fields (so it allocates nothing itself), and the test answers for the
// browser through the back-end's soundDecoded / effectEnded / musicEnded.
#include <cstddef>

#include "web/WebAudioBackend.h"

namespace testing_audio {

struct FakeAudioBridge : eng::WebAudioBridge {
    static constexpr int kSounds = 64;

    bool running = true;
    bool suspended = false;
    int decodes = 0, releases = 0, effectStarts = 0, effectStops = 0, musicStarts = 0, musicStops = 0;
    int lastDecoded = 0;
    size_t lastDecodeSize = 0;
    bool released[kSounds] = {};
    /// The source on each voice (0 = none) and how it was started.
    struct Source {
        unsigned id = 0;
        int sound = 0;
        bool loop = false;
        float rate = 0.f, pan = 0.f, gain = 0.f;
    };
    Source voices[eng::WebAudioBackend::kVoices];
    int musicSound = 0;
    bool musicLoop = false;
    unsigned musicSerial = 0;
    float musicVolume = -1.f, effectsVolume = -1.f;

    bool isRunning() const override { return running && !suspended; }
    void decode(int sound, const unsigned char*, size_t size) override {
        ++decodes;
        lastDecoded = sound;
        lastDecodeSize = size;
    }
    void release(int sound) override {
        ++releases;
        if (sound > 0 && sound < kSounds) released[sound] = true;
    }
    void startEffect(int voice, unsigned id, int sound, bool loop, float rate, float pan, float gain) override {
        ++effectStarts;
        voices[voice] = Source{id, sound, loop, rate, pan, gain};
    }
    void stopEffect(int voice) override {
        ++effectStops;
        voices[voice] = Source();
    }
    void startMusic(int sound, bool loop, unsigned serial) override {
        ++musicStarts;
        musicSound = sound;
        musicLoop = loop;
        musicSerial = serial;
    }
    void stopMusic() override {
        ++musicStops;
        musicSound = 0;
    }
    void setVolumes(float music, float effects) override {
        musicVolume = music;
        effectsVolume = effects;
    }
    void suspend() override { suspended = true; }
    void resume() override { suspended = false; }
    double playedSeconds() const override { return running ? 1.5 : -1.0; }

    /// The voice holding effect `id` in the browser, -1 when none.
    int voiceOf(unsigned id) const {
        for (int v = 0; v < eng::WebAudioBackend::kVoices; ++v)
            if (voices[v].id == id) return v;
        return -1;
    }
};

}  // namespace testing_audio
