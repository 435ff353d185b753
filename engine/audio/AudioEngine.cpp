/*
 * Turns asset names into cached full paths and hands cleaned-up arguments to the current back-end.
 * Playing goes through resolveForPlay, which relies on resolve for the path and tracks whether the
 * device already holds the sound. Volumes are kept here as well as sent on, so that a replacement
 * back-end can be given the same ones.
 */
#include "audio/AudioEngine.h"

#include "audio/NullAudioBackend.h"
#include "base/Log.h"
#include "base/Types.h"
#include "io/FileUtils.h"

namespace eng {

namespace {
float clampVolume(float v) { return v != v ? 0.f : clampf(v, 0.f, 1.f); }  // NaN -> silent
}  // namespace

// The instance is never deleted, so its back-end is destroyed only when setBackend replaces it.
AudioEngine& AudioEngine::getInstance() {
    static AudioEngine* instance = new AudioEngine();
    return *instance;
}

AudioEngine::AudioEngine() : backend_(new NullAudioBackend()) { nameBuffer_.reserve(256); }

// The old device is silenced before the assignment destroys it. nextEffectId_ is not reset, so ids
// handed out earlier are not reused straight away by the new device.
void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    if (backend_) {
        backend_->stopAllEffects();
        backend_->stopBackgroundMusic();
    }
    backend_ = backend ? std::move(backend) : std::unique_ptr<AudioBackend>(new NullAudioBackend());
    for (auto& name : resolved_) name.second.loaded = false;  // a new device holds nothing yet
    backend_->setBackgroundMusicVolume(musicVolume_);
    backend_->setEffectsVolume(effectsVolume_);
}

// The reference stays valid while other names are added, because unordered_map does not move its
// elements. clearCache ends its life.
AudioEngine::Resolved& AudioEngine::resolve(const std::string& file) {
    auto it = resolved_.find(file);
    if (it != resolved_.end()) return it->second;
    // Resolved once per name; a missing name is remembered as "" so it is logged once.
    Resolved entry;
    entry.path = FileUtils::getInstance().fullPathForFilename(file);
    // A name that fails isSafeAssetName gets no message here, but its empty path is cached all the
    // same.
    if (entry.path.empty() && FileUtils::isSafeAssetName(file))
        logWarning("AudioEngine: sound not found: \"%s\"", file.c_str());
    return resolved_.emplace(file, std::move(entry)).first->second;
}

const std::string& AudioEngine::resolveForPlay(const std::string& file) {
    Resolved& entry = resolve(file);
    if (!entry.loaded && !entry.path.empty()) {
#ifndef NDEBUG
        logWarning("AudioEngine: \"%s\" played without being preloaded (its first play loads it during the run)",
            file.c_str());
#endif
        // Set before the back-end tries to play, so the debug message comes once per name until
        // unloadEffect, setBackend or clearCache drops the flag.
        entry.loaded = true;  // the back-end loads it now
    }
    return entry.path;
}

// The loaded flags go along with the paths, so the next play of a preloaded sound counts as a
// first play again.
void AudioEngine::clearCache() { resolved_.clear(); }

void AudioEngine::preloadBackgroundMusic(const std::string& file) {
    Resolved& entry = resolve(file);
    if (entry.path.empty()) return;
    if (backend_->preloadBackgroundMusic(entry.path))
        entry.loaded = true;
    else
        logWarning("AudioEngine: cannot load music \"%s\"", file.c_str());
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    const std::string& full = resolveForPlay(file);
    if (full.empty()) return;
    if (!backend_->playBackgroundMusic(full, loop)) logWarning("AudioEngine: cannot play music \"%s\"", file.c_str());
}

void AudioEngine::stopBackgroundMusic() { backend_->stopBackgroundMusic(); }

bool AudioEngine::isBackgroundMusicPlaying() const { return backend_->isBackgroundMusicPlaying(); }

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    backend_->setBackgroundMusicVolume(musicVolume_);
}

void AudioEngine::preloadEffect(const std::string& file) {
    Resolved& entry = resolve(file);
    if (entry.path.empty()) return;
    if (backend_->preloadEffect(entry.path))
        entry.loaded = true;
    else
        logWarning("AudioEngine: cannot load effect \"%s\"", file.c_str());
}

void AudioEngine::unloadEffect(const std::string& file) {
    // A name never resolved was never loaded: nothing to free.
    auto it = resolved_.find(file);
    if (it == resolved_.end() || it->second.path.empty()) return;
    backend_->unloadEffect(it->second.path);
    // The path stays cached, so playing the effect again needs no new file lookup.
    it->second.loaded = false;
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    const std::string& full = resolveForPlay(file);
    if (full.empty()) return 0;
    if (!(pitch > 0.f)) pitch = 1.f;  // also catches NaN
    pan = pan != pan ? 0.f : clampf(pan, -1.f, 1.f);
    gain = clampVolume(gain);
    // The id is used up even when the back-end refuses the effect. With a 32-bit unsigned, the id
    // after 4294967295 would wrap to 0, so it is set to 1.
    unsigned id = nextEffectId_++;
    if (nextEffectId_ == 0) nextEffectId_ = 1;  // 0 means "not playing"
    if (!backend_->playEffect(id, full, loop, pitch, pan, gain)) return 0;
    return id;
}

unsigned AudioEngine::playEffect(const char* file, bool loop, float pitch, float pan, float gain) {
    // Assigning reuses the buffer's storage, reserved at 256 characters in the constructor; a
    // longer name grows it once. A null pointer is looked up as an empty name.
    nameBuffer_.assign(file ? file : "");
    return playEffect(nameBuffer_, loop, pitch, pan, gain);
}

void AudioEngine::stopEffect(unsigned id) {
    // Lets callers pass on the 0 of a failed playEffect without testing it.
    if (id != 0) backend_->stopEffect(id);
}

void AudioEngine::stopAllEffects() { backend_->stopAllEffects(); }

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    backend_->setEffectsVolume(effectsVolume_);
}

void AudioEngine::pauseAll() { backend_->pauseAll(); }
void AudioEngine::resumeAll() { backend_->resumeAll(); }

}  // namespace eng
