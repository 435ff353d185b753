/*
 * Answers audio requests without playing anything: a request goes through push, which files it in
 * a ring and counts it, and the caller then fills in the arguments that apply. Play and preload
 * requests report success whatever the path. Music and pause flags follow the requests alone, so a
 * non-looping track counts as playing until it is stopped.
 */
#include "audio/NullAudioBackend.h"

#include <cstring>

namespace eng {

NullAudioBackend::Record& NullAudioBackend::push(Call c, const std::string& file) {
    Record& r = ring_[total_ % kHistory];
    // The slot may hold a call from kHistory calls ago; resetting it keeps old arguments from
    // showing in fields the caller leaves unset.
    r = Record();
    r.call = c;
    // One byte is kept for the terminator: a 200-byte path is cut to its first 127 bytes.
    size_t n = file.size() < sizeof r.file - 1 ? file.size() : sizeof r.file - 1;
    std::memcpy(r.file, file.data(), n);
    r.file[n] = '\0';
    ++total_;
    ++counts_[static_cast<size_t>(c)];
    return r;
}

bool NullAudioBackend::playBackgroundMusic(const std::string& fullPath, bool loop) {
    push(Call::PLAY_MUSIC, fullPath).loop = loop;
    musicPlaying_ = true;
    return true;
}

void NullAudioBackend::stopBackgroundMusic() {
    push(Call::STOP_MUSIC, std::string());
    musicPlaying_ = false;
}

void NullAudioBackend::setBackgroundMusicVolume(float volume) { push(Call::MUSIC_VOLUME, std::string()).volume = volume; }

bool NullAudioBackend::preloadBackgroundMusic(const std::string& fullPath) {
    push(Call::PRELOAD_MUSIC, fullPath);
    return true;
}

bool NullAudioBackend::playEffect(unsigned id, const std::string& fullPath, bool loop, float pitch, float pan,
                                  float gain) {
    Record& r = push(Call::PLAY_EFFECT, fullPath);
    r.id = id;
    r.loop = loop;
    r.pitch = pitch;
    r.pan = pan;
    r.gain = gain;
    return true;
}

void NullAudioBackend::stopEffect(unsigned id) { push(Call::STOP_EFFECT, std::string()).id = id; }
void NullAudioBackend::stopAllEffects() { push(Call::STOP_ALL_EFFECTS, std::string()); }
void NullAudioBackend::setEffectsVolume(float volume) { push(Call::EFFECTS_VOLUME, std::string()).volume = volume; }

bool NullAudioBackend::preloadEffect(const std::string& fullPath) {
    push(Call::PRELOAD_EFFECT, fullPath);
    return true;
}

void NullAudioBackend::unloadEffect(const std::string& fullPath) { push(Call::UNLOAD_EFFECT, fullPath); }

void NullAudioBackend::pauseAll() {
    push(Call::PAUSE_ALL, std::string());
    paused_ = true;
}

void NullAudioBackend::resumeAll() {
    push(Call::RESUME_ALL, std::string());
    paused_ = false;
}

std::vector<NullAudioBackend::Record> NullAudioBackend::recentCalls() const {
    std::vector<Record> out;
    size_t held = total_ < kHistory ? total_ : kHistory;
    out.reserve(held);
    // With total_ at 300, i runs from 44 to 299: slots 44 to 255, then 0 to 43.
    for (size_t i = total_ - held; i < total_; ++i) out.push_back(ring_[i % kHistory]);
    return out;
}

const NullAudioBackend::Record* NullAudioBackend::lastCall() const {
    // Points into the ring, so the record is overwritten once kHistory more calls arrive.
    return total_ == 0 ? nullptr : &ring_[(total_ - 1) % kHistory];
}

void NullAudioBackend::clearRecord() {
    // Zero hides the old slots without wiping them; the music and pause flags stay.
    total_ = 0;
    counts_.fill(0);
}

}  // namespace eng
