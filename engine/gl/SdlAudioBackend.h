#pragma once
// The SDL_mixer sound back-end: music through Mix_Music, effects as Mix_Chunk
// cached by full path (decoded once, at preload or first play), one mixer
// channel per playing effect. Pitch is not supported (played as recorded).
//
// create() opens the audio device; when there is none (a muted machine, CI,
// SDL_AUDIODRIVER=dummy without output) it returns null after one log line and
// the audio engine keeps its null back-end.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "audio/AudioBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {

class SdlAudioBackend : public AudioBackend {
public:
    /// Mixer channels, so at most this many effects sound at once.
    static constexpr int kChannels = 32;

    /// Opens the device; null (logged) when no audio can be had.
    static std::unique_ptr<SdlAudioBackend> create();
    ~SdlAudioBackend() override;

    bool playBackgroundMusic(const std::string& fullPath, bool loop) override;
    void stopBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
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

private:
    SdlAudioBackend() = default;
    Mix_Chunk* chunkFor(const std::string& fullPath);
    Mix_Music* musicFor(const std::string& fullPath);

    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::unordered_map<std::string, Mix_Music*> music_;
    /// Effect id playing on each channel (0 = none), and the gain it was started with.
    unsigned channelId_[kChannels] = {};
    float channelGain_[kChannels] = {};
    float effectsVolume_ = 1.f;
    bool initedSubsystem_ = false;
};

}  // namespace eng
