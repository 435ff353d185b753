#pragma once
// The audio back-end without a sound device: it plays nothing and records
// what it was asked. Tests read the recorded calls; a long headless run keeps
// only the last kHistory of them (a ring) plus a counter per kind of call, so
// the record never grows.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "audio/AudioBackend.h"

namespace eng {

class NullAudioBackend : public AudioBackend {
public:
    enum class Call {
        PLAY_MUSIC,
        STOP_MUSIC,
        MUSIC_VOLUME,
        PRELOAD_MUSIC,
        PLAY_EFFECT,
        STOP_EFFECT,
        STOP_ALL_EFFECTS,
        EFFECTS_VOLUME,
        PRELOAD_EFFECT,
        UNLOAD_EFFECT,
        PAUSE_ALL,
        RESUME_ALL,
        COUNT_
    };

    /// One recorded call. `file` is the full path, cut to fit.
    struct Record {
        Call call = Call::PLAY_EFFECT;
        unsigned id = 0;
        bool loop = false;
        float pitch = 1.f, pan = 0.f, gain = 1.f;
        float volume = 0.f;  ///< for the volume calls
        char file[128] = {};
        std::string fileName() const { return file; }
    };

    static constexpr size_t kHistory = 256;

    bool playBackgroundMusic(const std::string& fullPath, bool loop) override;
    void stopBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return musicPlaying_; }
    void setBackgroundMusicVolume(float volume) override;
    bool preloadBackgroundMusic(const std::string& fullPath) override;
    bool playEffect(unsigned id, const std::string& fullPath, bool loop, float pitch, float pan,
                    float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    bool preloadEffect(const std::string& fullPath) override;
    void unloadEffect(const std::string& fullPath) override;
    void pauseAll() override;
    void resumeAll() override;

    /// The recorded calls still held, oldest first (at most kHistory).
    std::vector<Record> recentCalls() const;
    /// The last recorded call; null when none.
    const Record* lastCall() const;
    /// How many times a kind of call was made since the last clear (not bounded by the ring).
    size_t count(Call c) const { return counts_[static_cast<size_t>(c)]; }
    size_t totalCalls() const { return total_; }
    void clearRecord();

    bool isPaused() const { return paused_; }

private:
    Record& push(Call c, const std::string& file);

    std::array<Record, kHistory> ring_{};
    size_t total_ = 0;  ///< calls recorded since clear; ring_ holds the last min(total_, kHistory)
    std::array<size_t, static_cast<size_t>(Call::COUNT_)> counts_{};
    bool musicPlaying_ = false;
    bool paused_ = false;
};

}  // namespace eng
