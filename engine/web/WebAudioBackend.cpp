/*
 * Decides what is played and passes the resulting commands to the bridge. A path becomes a
 * numbered sound through soundFor, which reads the file and starts an asynchronous decode; the
 * sound's state then determines whether a play starts, waits, is dropped or is refused.
 * soundDecoded completes that path by starting the loops and the music that waited for it. Voices
 * and the music slot carry an id or serial, so that late answers from the browser about something
 * already stopped are ignored. In the browser build those answers come in through C functions that
 * forward to the one registered back-end.
 */
#include "web/WebAudioBackend.h"

#include <cstdio>

#include "base/Log.h"
#include "base/Types.h"
#include "io/FileUtils.h"

namespace eng {

namespace {

/// The back-end the browser's answers go to (the JavaScript side knows no objects).
WebAudioBackend* g_live = nullptr;

float unit(float v) { return v != v ? 0.f : clampf(v, 0.f, 1.f); }  // NaN -> silent

}  // namespace

WebAudioBackend::WebAudioBackend(std::unique_ptr<WebAudioBridge> bridge) : bridge_(std::move(bridge)) {
    // Room for every sound the game ships, so the first plays do not grow the tables.
    handles_.reserve(128);
    sounds_.reserve(128);
    // Sends the starting gains, so the bridge and the members agree before anything plays. It has
    // to go through bridge_, since the parameter has been moved from.
    bridge_->setVolumes(musicVolume_, effectsVolume_);
}

// Sources are stopped before the buffers they play are released. Clearing g_live last makes any
// later answer from the browser a no-op instead of a call into a destroyed object.
WebAudioBackend::~WebAudioBackend() {
    stopAllEffects();
    stopBackgroundMusic();
    // Only what reached the browser: a file that could not be read was never sent.
    for (size_t i = 0; i < sounds_.size(); ++i)
        if (sounds_[i].state == SoundState::DECODING || sounds_[i].state == SoundState::READY)
            bridge_->release((int)i + 1);
    if (g_live == this) g_live = nullptr;
}

int WebAudioBackend::soundFor(const std::string& fullPath) {
    auto it = handles_.find(fullPath);
    if (it != handles_.end()) return it->second;
    sounds_.emplace_back();
    // The size after the append is the new index plus one: the first sound gets handle 1 at index
    // 0, which leaves 0 free to mean "none". Slots are not removed from sounds_, so a handle keeps
    // its meaning for the life of the back-end.
    const int handle = (int)sounds_.size();
    Sound& s = sounds_.back();
    s.path = fullPath;
    handles_.emplace(fullPath, handle);
    std::string bytes;
    FileUtils::ReadResult read = FileUtils::readFile(fullPath, bytes);
    if (!read || bytes.empty()) {
        // Remembered as failed, so the file is read and logged once.
        logWarning("audio: cannot read \"%s\" (%s)", fullPath.c_str(),
                   read ? "empty" : FileUtils::describe(read.status));
        s.state = SoundState::FAILED;
        ++counts_.failed;
        return handle;
    }
    // The state is set before the call because soundDecoded ignores a sound that is not DECODING.
    s.state = SoundState::DECODING;
    bridge_->decode(handle, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return handle;
}

// A pure lookup: unlike soundFor it does not read or decode anything.
int WebAudioBackend::soundHandle(const std::string& fullPath) const {
    auto it = handles_.find(fullPath);
    return it == handles_.end() ? 0 : it->second;
}

void WebAudioBackend::soundDecoded(int handle, bool ok) {
    // The handle comes from outside this class, so it is range-checked before it is used as an
    // index.
    if (handle < 1 || (size_t)handle > sounds_.size()) return;
    Sound& s = sound(handle);
    if (s.state != SoundState::DECODING) return;  // released meanwhile
    if (!ok) {
        logWarning("audio: the browser cannot decode \"%s\"", s.path.c_str());
        s.state = SoundState::FAILED;
        ++counts_.failed;
        // These voices were still waiting for the decode and have no source in the browser, so
        // they are reset directly without telling the bridge to stop anything.
        for (int v = 0; v < kVoices; ++v)
            if (voices_[v].id != 0 && voices_[v].sound == handle) voices_[v] = Voice();
        if (musicState_ == MusicState::WAITING && musicSound_ == handle) musicState_ = MusicState::NONE;
        return;
    }
    s.state = SoundState::READY;
    ++counts_.decoded;
    // Only looped effects can be waiting here, as playEffect drops one-shots during a decode. They
    // start with the rate, pan and gain stored when they were requested.
    for (int v = 0; v < kVoices; ++v) {
        Voice& voice = voices_[v];
        if (voice.id == 0 || !voice.waiting || voice.sound != handle) continue;
        voice.waiting = false;
        bridge_->startEffect(v, voice.id, handle, voice.loop, voice.rate, voice.pan, voice.gain);
        ++counts_.effectsStarted;
    }
    if (musicState_ == MusicState::WAITING && musicSound_ == handle) startMusicNow(handle);
}

void WebAudioBackend::effectEnded(int voice, unsigned id) {
    // A voice that was stopped or given to another effect since is not this one's.
    if (voice >= 0 && voice < kVoices && id != 0 && voices_[voice].id == id) voices_[voice] = Voice();
}

// The serial tells successive pieces of music apart. If music 1 is stopped and music 2 started, a
// late end report for 1 does not match musicSerial_ and leaves 2 playing.
void WebAudioBackend::musicEnded(unsigned serial) {
    if (musicState_ == MusicState::PLAYING && serial == musicSerial_) musicState_ = MusicState::NONE;
}

// --- music ---------------------------------------------------------------

void WebAudioBackend::startMusicNow(int handle) {
    musicState_ = MusicState::PLAYING;
    musicSound_ = handle;
    // The serial is raised before it is sent, so the value the browser returns equals musicSerial_
    // until the next start.
    bridge_->startMusic(handle, musicLoop_, ++musicSerial_);
    ++counts_.musicStarted;
}

bool WebAudioBackend::playBackgroundMusic(const std::string& fullPath, bool loop) {
    // The old music stops before the new file is looked at, so a call that returns false still
    // leaves silence.
    stopBackgroundMusic();
    const int handle = soundFor(fullPath);
    musicLoop_ = loop;
    musicSound_ = handle;
    switch (sound(handle).state) {
        case SoundState::READY:
            startMusicNow(handle);
            return true;
        case SoundState::DECODING:
            musicState_ = MusicState::WAITING;  // starts when the decode ends
            return true;
        // Reached for a FAILED sound. RELEASED cannot occur, because unloadEffect removes the path
        // from handles_ and soundFor then creates a new sound.
        default:
            return false;
    }
}

void WebAudioBackend::stopBackgroundMusic() {
    // Music that is still WAITING was not sent to the bridge, so resetting the state is enough to
    // cancel it.
    if (musicState_ == MusicState::PLAYING) bridge_->stopMusic();
    musicState_ = MusicState::NONE;
}

// Music waiting for its decode counts as playing, so a caller that polls this does not start it
// again.
bool WebAudioBackend::isBackgroundMusicPlaying() const { return musicState_ != MusicState::NONE; }

void WebAudioBackend::setBackgroundMusicVolume(float volume) {
    musicVolume_ = unit(volume);
    bridge_->setVolumes(musicVolume_, effectsVolume_);
}

// True means the file is not known to be bad; the decode may still be running and can fail later.
bool WebAudioBackend::preloadBackgroundMusic(const std::string& fullPath) {
    return sound(soundFor(fullPath)).state != SoundState::FAILED;
}

// --- effects -------------------------------------------------------------

bool WebAudioBackend::playEffect(unsigned id, const std::string& fullPath, bool loop, float pitch, float pan,
                                 float gain) {
    // An id of 0 marks a free voice, so an effect stored under it would look like an empty slot.
    if (id == 0) return false;
    const int handle = soundFor(fullPath);
    const SoundState state = sound(handle).state;
    if (state == SoundState::FAILED) {
        ++counts_.effectsRefused;
        return false;
    }
    // Also true before the first user gesture, when the context has not started. Loops go past the
    // check below and take a voice even then.
    const bool silent = paused_ || !bridge_->isRunning();
    if (!loop && (silent || state == SoundState::DECODING)) {
        ++counts_.effectsDropped;  // accepted: a late one-shot would be wrong
        return true;
    }
    // Takes the lowest-numbered free voice; the loop ends as soon as one is found.
    int free = -1;
    for (int v = 0; v < kVoices && free < 0; ++v)
        if (voices_[v].id == 0) free = v;
    if (free < 0) {
        ++counts_.effectsRefused;  // every voice busy: the effect is dropped, as on the desktop
        return false;
    }
    Voice& voice = voices_[free];
    voice.id = id;
    voice.sound = handle;
    voice.loop = loop;
    // The rate is kept within 1/16 to 16: a pitch of 20 becomes 16, 0.01 becomes 0.0625, and -2
    // becomes 1.
    voice.rate = pitch > 0.f ? clampf(pitch, 0.0625f, 16.f) : 1.f;  // NaN and <= 0 -> as recorded
    voice.pan = pan != pan ? 0.f : clampf(pan, -1.f, 1.f);
    voice.gain = unit(gain);
    voice.waiting = state == SoundState::DECODING;
    if (!voice.waiting) {
        bridge_->startEffect(free, id, handle, loop, voice.rate, voice.pan, voice.gain);
        ++counts_.effectsStarted;
    }
    return true;
}

// The waiting flag must be read before the voice is reset, since it tells whether the browser has
// a source to stop.
void WebAudioBackend::freeVoice(int v) {
    if (!voices_[v].waiting) bridge_->stopEffect(v);
    voices_[v] = Voice();
}

void WebAudioBackend::stopEffect(unsigned id) {
    // Without this check an id of 0 would match the free voices and send stops for them.
    if (id == 0) return;
    for (int v = 0; v < kVoices; ++v)
        if (voices_[v].id == id) freeVoice(v);
}

void WebAudioBackend::stopAllEffects() {
    for (int v = 0; v < kVoices; ++v)
        if (voices_[v].id != 0) freeVoice(v);
}

void WebAudioBackend::setEffectsVolume(float volume) {
    effectsVolume_ = unit(volume);
    bridge_->setVolumes(musicVolume_, effectsVolume_);
}

bool WebAudioBackend::preloadEffect(const std::string& fullPath) {
    return sound(soundFor(fullPath)).state != SoundState::FAILED;
}

// Voices are freed before the buffer is released, and the handle is copied out because erasing the
// entry invalidates the iterator. The slot stays in sounds_ as RELEASED, so a decode answer
// arriving late for the old handle is ignored. If handle 3 is unloaded while 7 sounds exist,
// playing that path again creates handle 8.
void WebAudioBackend::unloadEffect(const std::string& fullPath) {
    auto it = handles_.find(fullPath);
    if (it == handles_.end()) return;
    const int handle = it->second;
    for (int v = 0; v < kVoices; ++v)
        if (voices_[v].id != 0 && voices_[v].sound == handle) freeVoice(v);
    // A music on the same file keeps sounding (its source holds the buffer); one still
    // waiting for this decode will not start.
    if (musicState_ == MusicState::WAITING && musicSound_ == handle) musicState_ = MusicState::NONE;
    Sound& s = sound(handle);
    if (s.state == SoundState::DECODING || s.state == SoundState::READY) bridge_->release(handle);
    s.state = SoundState::RELEASED;
    handles_.erase(it);  // a later play reads the file again under a new handle
}

std::string WebAudioBackend::describe() const {
    char line[256];
    // A negative value means the context never ran; the line then shows 0.0 seconds. snprintf cuts
    // the text to fit the buffer.
    const double played = bridge_->playedSeconds();
    std::snprintf(line, sizeof line,
                  "sound: context %s, %.1f s played; %u sounds decoded, %u failed; effects %u started, %u dropped, "
                  "%u refused; music %u started",
                  played < 0 ? "never ran" : bridge_->isRunning() ? "running" : "suspended", played < 0 ? 0.0 : played,
                  counts_.decoded, counts_.failed, counts_.effectsStarted, counts_.effectsDropped,
                  counts_.effectsRefused, counts_.musicStarted);
    return line;
}

int WebAudioBackend::activeVoices() const {
    int n = 0;
    // The comparison adds 1 for a voice in use and 0 for a free one.
    for (const Voice& v : voices_) n += v.id != 0;
    return n;
}

// --- the app in the background -------------------------------------------

void WebAudioBackend::pauseAll() {
    // The flag makes playEffect drop one-shots from now on, independent of when the browser
    // actually suspends. Voices and music keep their state, so resumeAll has nothing to rebuild.
    paused_ = true;
    bridge_->suspend();
}

void WebAudioBackend::resumeAll() {
    paused_ = false;
    bridge_->resume();
}

}  // namespace eng

// --- the browser's bridge (web/audio_library.js) ---------------------------
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

extern "C" {
// Implemented in web/audio_library.js.
int rr_audio_open(void);
int rr_audio_running(void);
void rr_audio_decode(int sound, const unsigned char* data, int size);
void rr_audio_release(int sound);
void rr_audio_start_effect(int voice, unsigned id, int sound, int loop, float rate, float pan, float gain);
void rr_audio_stop_effect(int voice);
void rr_audio_start_music(int sound, int loop, unsigned serial);
void rr_audio_stop_music(void);
void rr_audio_volumes(float music, float effects);
void rr_audio_suspend(void);
void rr_audio_resume(void);
double rr_audio_played_seconds(void);

// Called by web/audio_library.js.
EMSCRIPTEN_KEEPALIVE void rr_audio_decoded(int sound, int ok) {
    // The script may answer after the back-end is gone, hence the null check here and in the two
    // functions below.
    if (eng::g_live) eng::g_live->soundDecoded(sound, ok != 0);
}
EMSCRIPTEN_KEEPALIVE void rr_audio_effect_ended(int voice, unsigned id) {
    if (eng::g_live) eng::g_live->effectEnded(voice, id);
}
EMSCRIPTEN_KEEPALIVE void rr_audio_music_ended(unsigned serial) {
    if (eng::g_live) eng::g_live->musicEnded(serial);
}
}

namespace eng {
namespace {

// Forwards each call to the C function of the same purpose, turning bools into 0 or 1 and the byte
// count into an int for the JavaScript side. It holds no state of its own.
class JsBridge : public WebAudioBridge {
public:
    bool isRunning() const override { return rr_audio_running() != 0; }
    void decode(int sound, const unsigned char* data, size_t size) override {
        rr_audio_decode(sound, data, (int)size);
    }
    void release(int sound) override { rr_audio_release(sound); }
    void startEffect(int voice, unsigned id, int sound, bool loop, float rate, float pan, float gain) override {
        rr_audio_start_effect(voice, id, sound, loop ? 1 : 0, rate, pan, gain);
    }
    void stopEffect(int voice) override { rr_audio_stop_effect(voice); }
    void startMusic(int sound, bool loop, unsigned serial) override { rr_audio_start_music(sound, loop ? 1 : 0, serial); }
    void stopMusic() override { rr_audio_stop_music(); }
    void setVolumes(float music, float effects) override { rr_audio_volumes(music, effects); }
    void suspend() override { rr_audio_suspend(); }
    void resume() override { rr_audio_resume(); }
    double playedSeconds() const override { return rr_audio_played_seconds(); }
};

}  // namespace

// Audio is opened before any object is made, so a failure leaves nothing to clean up. g_live is a
// plain pointer to the back-end the caller owns, and the destructor clears it. Only a back-end
// made here receives the browser's answers; one built directly over another bridge must have its
// answer methods called by that bridge.
std::unique_ptr<WebAudioBackend> WebAudioBackend::create() {
    if (!rr_audio_open()) {
        logWarning("audio: the browser has no Web Audio, sound is off");
        return nullptr;
    }
    std::unique_ptr<WebAudioBackend> b(new WebAudioBackend(std::unique_ptr<WebAudioBridge>(new JsBridge())));
    g_live = b.get();
    return b;
}

}  // namespace eng

#else

namespace eng {
// Keeps create() linkable in other builds; callers have to handle null in both variants.
std::unique_ptr<WebAudioBackend> WebAudioBackend::create() {
    logWarning("audio: Web Audio exists only in the browser build, sound is off");
    return nullptr;
}
}  // namespace eng

#endif
