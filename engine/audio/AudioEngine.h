#pragma once
// The audio engine: background music and sound effects by asset name.
//
// Names are asset names resolved through FileUtils (refused and missing names
// are logged once and play nothing). Volumes are in [0, 1] and clamped. The
// work is delegated to an AudioBackend; until the host installs one, a
// NullAudioBackend records the calls (what tests and the headless run use).
//
// Resolved names are cached, so after the first play (or a preload) playing
// an effect allocates nothing. A sound's first play loads it, which allocates:
// the game preloads every sound it plays, and debug builds log a sound that is
// played without having been preloaded, so a forgotten one shows at once.
#include <memory>
#include <string>
#include <unordered_map>

#include "audio/AudioBackend.h"

namespace eng {

class AudioEngine {
public:
    static AudioEngine& getInstance();

    /// Installs the device back-end (the engine owns it); null restores the null
    /// back-end, which is also how the host frees the device before shutting SDL down.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& getBackend() { return *backend_; }

    void preloadBackgroundMusic(const std::string& file);
    void playBackgroundMusic(const std::string& file, bool loop = false);
    void stopBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }

    void preloadEffect(const std::string& file);
    void unloadEffect(const std::string& file);
    /// Plays an effect; returns its id (never 0), or 0 when the file cannot be played.
    /// `pitch` 1 = as recorded, `pan` -1 left .. 1 right, `gain` in [0, 1].
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.f, float pan = 0.f,
                        float gain = 1.f);
    /// The same for a literal name; reuses one buffer, so long names do not allocate either.
    unsigned playEffect(const char* file, bool loop = false, float pitch = 1.f, float pan = 0.f, float gain = 1.f);
    void stopEffect(unsigned id);
    void stopAllEffects();
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }

    /// Background / foreground of the app.
    void pauseAll();
    void resumeAll();

    /// Forgets cached names (after the search path changed).
    void clearCache();

private:
    AudioEngine();
    /// A resolved name: its full path ("" when refused or missing) and whether the
    /// back-end holds it loaded (preloaded, or played once since).
    struct Resolved {
        std::string path;
        bool loaded = false;
    };
    /// The entry of `file`, made on first use (a refused or missing name is logged then).
    Resolved& resolve(const std::string& file);
    /// The entry of a name about to be played: a first play that loads it (the
    /// name was not preloaded) is logged in debug builds.
    const std::string& resolveForPlay(const std::string& file);

    std::unique_ptr<AudioBackend> backend_;
    std::unordered_map<std::string, Resolved> resolved_;
    std::string nameBuffer_;  ///< holds a literal name for the lookup
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
    unsigned nextEffectId_ = 1;
};

}  // namespace eng
