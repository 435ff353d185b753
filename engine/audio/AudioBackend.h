#pragma once
// What a sound device does for the audio engine. The engine resolves asset
// names to full paths, hands out effect ids and keeps the volumes; a back-end
// only plays. The null back-end (NullAudioBackend.h) records the calls; the
// desktop host installs an SDL_mixer one.
//
// Every call happens on the main thread. A back-end must not allocate in
// playEffect / stopEffect once the file was preloaded (or played once).
#include <string>

namespace eng {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    /// Starts the music at `fullPath` (a file-system path), replacing any playing one.
    /// `loop` repeats it for ever. False when it cannot be played.
    virtual bool playBackgroundMusic(const std::string& fullPath, bool loop) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
    /// Music volume in [0, 1].
    virtual void setBackgroundMusicVolume(float volume) = 0;
    /// Loads the music ahead of its first play; false when the file cannot be used.
    virtual bool preloadBackgroundMusic(const std::string& fullPath) = 0;

    /// Plays an effect under the engine-chosen `id` (never 0).
    /// `pitch` 1 = as recorded, `pan` -1 left .. 0 centre .. 1 right,
    /// `gain` in [0, 1] multiplied by the effects volume. False when it cannot be played.
    virtual bool playEffect(unsigned id, const std::string& fullPath, bool loop, float pitch, float pan,
                            float gain) = 0;
    /// Stops the effect playing under `id`; nothing when it already ended.
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    /// Effects volume in [0, 1]; applies to playing and future effects.
    virtual void setEffectsVolume(float volume) = 0;
    /// Decodes an effect ahead of its first play; false when the file cannot be used.
    virtual bool preloadEffect(const std::string& fullPath) = 0;
    /// Frees a preloaded effect.
    virtual void unloadEffect(const std::string& fullPath) = 0;

    /// The app went to the background / came back: pause and resume everything.
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
};

}  // namespace eng
