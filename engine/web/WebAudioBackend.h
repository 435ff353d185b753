#pragma once
// The browser's sound back-end: Web Audio through a thin JavaScript bridge
// (web/audio_library.js). The decisions live here in C++, where they can be
// tested with a fake bridge: which files are decoded (once per full path,
// cached until unloaded), which effect id sounds on which voice, what waits
// for a decode or for the page's audio to start.
//
// The bridge owns the JavaScript objects: one AudioContext, a gain node for the
// music and one for the effects, a decoded AudioBuffer per sound handle, and a
// source (playbackRate = pitch) -> stereo panner (where the browser has one)
// -> gain chain per voice. It answers asynchronously through three calls back
// into the back-end: soundDecoded, effectEnded, musicEnded.
//
// Browsers keep a page's AudioContext suspended until the user touches the
// page (the bridge resumes it on the first pointer, key or touch event). Until
// it runs, and while the back-end is paused, a one-shot effect is accepted and
// dropped: started on a stopped clock it would sound together with every other
// one when the context starts. Music and looped effects are started anyway and
// sound from their beginning once the context runs. Likewise a sound still
// being decoded: a one-shot effect is dropped, music and loops start when the
// decode ends.
//
// Files are read from the page's virtual file system here (the C++ side), and
// their bytes handed to the browser's decoder. After a file was preloaded or
// played once, nothing on the C++ heap is allocated by playing or stopping.
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "audio/AudioBackend.h"

namespace eng {

/// What the back-end asks of the browser. Sound handles and voices are the
/// back-end's numbers; handles start at 1 and are never reused.
class WebAudioBridge {
public:
    virtual ~WebAudioBridge() = default;
    /// Whether the context runs now (false while the page waits for a gesture or is suspended).
    virtual bool isRunning() const = 0;
    /// Starts decoding `size` bytes of an encoded file (copied before returning); the
    /// answer comes later through WebAudioBackend::soundDecoded.
    virtual void decode(int sound, const unsigned char* data, size_t size) = 0;
    /// Forgets the decoded buffer of `sound` (a decode still running is discarded).
    virtual void release(int sound) = 0;
    /// Starts `sound` on `voice`; when it ends by itself the bridge calls effectEnded(voice, id).
    virtual void startEffect(int voice, unsigned id, int sound, bool loop, float rate, float pan, float gain) = 0;
    /// Stops the source on `voice` (no effectEnded follows).
    virtual void stopEffect(int voice) = 0;
    /// Starts `sound` as the music (the bridge stops any other first); a music that
    /// ends by itself calls musicEnded(serial).
    virtual void startMusic(int sound, bool loop, unsigned serial) = 0;
    virtual void stopMusic() = 0;
    /// Gains of the music and of the effects bus, in [0, 1].
    virtual void setVolumes(float music, float effects) = 0;
    /// Suspends / resumes the context (resume may wait for a gesture).
    virtual void suspend() = 0;
    virtual void resume() = 0;
    /// Seconds the context has played (its clock), -1 when it never ran.
    virtual double playedSeconds() const = 0;
};

class WebAudioBackend : public AudioBackend {
public:
    /// Effects that can sound at once; a play beyond that is refused, as on the desktop.
    static constexpr int kVoices = 32;

    /// The browser's back-end; null after one log line when the page has no Web Audio
    /// (and always outside the browser build).
    static std::unique_ptr<WebAudioBackend> create();
    /// A back-end over `bridge` (tests use a fake one).
    explicit WebAudioBackend(std::unique_ptr<WebAudioBridge> bridge);
    ~WebAudioBackend() override;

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

    // The bridge's answers.
    /// The decode of `sound` ended; a failed one is logged with its path.
    void soundDecoded(int sound, bool ok);
    /// The effect `id` on `voice` played to its end.
    void effectEnded(int voice, unsigned id);
    /// The music started with `serial` played to its end.
    void musicEnded(unsigned serial);

    /// What happened so far, for the page's end-of-run line and for tests.
    struct Counts {
        unsigned decoded = 0;           ///< sounds decoded
        unsigned failed = 0;            ///< files unreadable or undecodable
        unsigned effectsStarted = 0;    ///< effect sources started in the browser
        unsigned effectsDropped = 0;    ///< one-shot effects accepted while silent or decoding
        unsigned effectsRefused = 0;    ///< effects refused (every voice busy, file unusable)
        unsigned musicStarted = 0;      ///< music sources started
    };
    const Counts& counts() const { return counts_; }
    /// One line on the counts and the context's clock (the page prints it at the end of a fixed run).
    std::string describe() const;
    /// Effects holding a voice (sounding, or waiting for their decode).
    int activeVoices() const;
    bool isPaused() const { return paused_; }
    /// The sound handle cached for `fullPath`, 0 when none.
    int soundHandle(const std::string& fullPath) const;
    WebAudioBridge& bridge() { return *bridge_; }

private:
    enum class SoundState { DECODING, READY, FAILED, RELEASED };
    struct Sound {
        std::string path;
        SoundState state = SoundState::DECODING;
    };
    struct Voice {
        unsigned id = 0;  ///< 0 = free
        int sound = 0;
        bool waiting = false;  ///< started once its sound is decoded
        bool loop = false;
        float rate = 1.f, pan = 0.f, gain = 1.f;
    };
    enum class MusicState { NONE, WAITING, PLAYING };

    /// The handle of `fullPath`, read and sent to the decoder on its first use (and on the
    /// first after an unload). A file that cannot be read keeps a failed handle, so it is
    /// read and logged once.
    int soundFor(const std::string& fullPath);
    Sound& sound(int handle) { return sounds_[(size_t)handle - 1]; }
    void startMusicNow(int handle);
    void freeVoice(int voice);

    std::unique_ptr<WebAudioBridge> bridge_;
    std::unordered_map<std::string, int> handles_;  ///< full path -> sound handle
    std::vector<Sound> sounds_;                     ///< by handle - 1
    Voice voices_[kVoices];
    MusicState musicState_ = MusicState::NONE;
    int musicSound_ = 0;
    bool musicLoop_ = false;
    unsigned musicSerial_ = 0;
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
    bool paused_ = false;
    Counts counts_;
};

}  // namespace eng
