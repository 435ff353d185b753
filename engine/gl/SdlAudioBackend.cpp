#include "gl/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>

#include "base/Log.h"
#include "base/Types.h"

namespace eng {

namespace {

/// ALSA's error lines, as debug lines of our log.
void alsaErrorToLog(const char* file, int line, const char* function, int err, const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    logDebug("audio: ALSA %s:%d (%s): %s (error %d)", file ? file : "?", line, function ? function : "?", text, err);
}

/// On a machine without a sound card (a server under Xvfb) ALSA writes a
/// screenful of its own errors to stderr while SDL looks for a device, before
/// our one warning that sound is off. Its handler is set to our log instead,
/// when the library is there; the handle stays open so the handler does too
/// (SDL's own opening of the library gets this same copy).
void routeAlsaErrorsToLog() {
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(alsaErrorToLog);
}

}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::create() {
    routeAlsaErrorsToLog();
    bool initedHere = false;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            logWarning("audio: no audio device (%s), sound is off", SDL_GetError());
            return nullptr;
        }
        initedHere = true;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        logWarning("audio: cannot open the mixer (%s), sound is off", Mix_GetError());
        if (initedHere) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    std::unique_ptr<SdlAudioBackend> b(new SdlAudioBackend());
    b->initedSubsystem_ = initedHere;
    b->chunks_.reserve(64);
    return b;
}

SdlAudioBackend::~SdlAudioBackend() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& kv : chunks_) Mix_FreeChunk(kv.second);
    for (auto& kv : music_) Mix_FreeMusic(kv.second);
    Mix_CloseAudio();
    if (initedSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Music* SdlAudioBackend::musicFor(const std::string& fullPath) {
    auto it = music_.find(fullPath);
    if (it != music_.end()) return it->second;
    Mix_Music* m = Mix_LoadMUS(fullPath.c_str());
    if (!m) {
        logWarning("audio: cannot load music \"%s\" (%s)", fullPath.c_str(), Mix_GetError());
        return nullptr;
    }
    music_.emplace(fullPath, m);
    return m;
}

Mix_Chunk* SdlAudioBackend::chunkFor(const std::string& fullPath) {
    auto it = chunks_.find(fullPath);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* c = Mix_LoadWAV(fullPath.c_str());
    if (!c) {
        logWarning("audio: cannot load effect \"%s\" (%s)", fullPath.c_str(), Mix_GetError());
        return nullptr;
    }
    chunks_.emplace(fullPath, c);
    return c;
}

bool SdlAudioBackend::playBackgroundMusic(const std::string& fullPath, bool loop) {
    Mix_Music* m = musicFor(fullPath);
    if (!m) return false;
    return Mix_PlayMusic(m, loop ? -1 : 1) == 0;
}

void SdlAudioBackend::stopBackgroundMusic() { Mix_HaltMusic(); }

bool SdlAudioBackend::isBackgroundMusicPlaying() const { return Mix_PlayingMusic() != 0; }

void SdlAudioBackend::setBackgroundMusicVolume(float volume) {
    Mix_VolumeMusic((int)std::lround(clampf(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
}

bool SdlAudioBackend::preloadBackgroundMusic(const std::string& fullPath) { return musicFor(fullPath) != nullptr; }

bool SdlAudioBackend::playEffect(unsigned id, const std::string& fullPath, bool loop, float pitch, float pan,
                                 float gain) {
    (void)pitch;
    Mix_Chunk* c = chunkFor(fullPath);
    if (!c) return false;
    int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (ch < 0 || ch >= kChannels) return false;  // every channel busy: the effect is dropped
    channelId_[ch] = id;
    channelGain_[ch] = clampf(gain, 0.f, 1.f);
    Mix_Volume(ch, (int)std::lround(channelGain_[ch] * effectsVolume_ * MIX_MAX_VOLUME));
    // Equal-power-ish pan: the far side fades out as the sound moves across.
    float p = clampf(pan, -1.f, 1.f);
    Uint8 left = (Uint8)std::lround(255.f * (p > 0.f ? 1.f - p : 1.f));
    Uint8 right = (Uint8)std::lround(255.f * (p < 0.f ? 1.f + p : 1.f));
    Mix_SetPanning(ch, left, right);
    return true;
}

void SdlAudioBackend::stopEffect(unsigned id) {
    if (id == 0) return;
    for (int ch = 0; ch < kChannels; ++ch) {
        if (channelId_[ch] == id) {
            if (Mix_Playing(ch)) Mix_HaltChannel(ch);
            channelId_[ch] = 0;
        }
    }
}

void SdlAudioBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
    for (unsigned& id : channelId_) id = 0;
}

void SdlAudioBackend::setEffectsVolume(float volume) {
    effectsVolume_ = clampf(volume, 0.f, 1.f);
    for (int ch = 0; ch < kChannels; ++ch)
        if (channelId_[ch] != 0 && Mix_Playing(ch))
            Mix_Volume(ch, (int)std::lround(channelGain_[ch] * effectsVolume_ * MIX_MAX_VOLUME));
}

bool SdlAudioBackend::preloadEffect(const std::string& fullPath) { return chunkFor(fullPath) != nullptr; }

void SdlAudioBackend::unloadEffect(const std::string& fullPath) {
    auto it = chunks_.find(fullPath);
    if (it == chunks_.end()) return;
    // A chunk still sounding must be stopped before it is freed.
    for (int ch = 0; ch < kChannels; ++ch)
        if (Mix_Playing(ch) && Mix_GetChunk(ch) == it->second) {
            Mix_HaltChannel(ch);
            channelId_[ch] = 0;
        }
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
}

void SdlAudioBackend::pauseAll() {
    Mix_Pause(-1);
    Mix_PauseMusic();
}

void SdlAudioBackend::resumeAll() {
    Mix_Resume(-1);
    Mix_ResumeMusic();
}

}  // namespace eng
