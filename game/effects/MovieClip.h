#pragma once
// A sprite that plays a numbered run of sprite frames at a fixed rate: the
// explosion of every blast, the muzzle flash of every gun. The owner drives it
// by calling update itself (or has the engine do it, see create), starts it
// with gotoAndPlay and polls isPlaying to learn that it has finished.
//
// Frames are looked up once, at creation, in the sprite-frame cache. A name the
// cache does not know keeps its place in the sequence (the indexes stay those
// of the file names) but shows nothing new: the clip keeps its last picture.
#include <string>
#include <vector>

#include "2d/Sprite.h"

namespace eng {
class SpriteFrame;
}

class MovieClip : public eng::Sprite {
public:
    /// Longest frame name a format may produce, characters.
    static constexpr int MAX_FRAME_NAME = 100;

    /// `count` frames named by formatting `format` (printf, one integer) with
    /// firstNumber, firstNumber + 1, ...; with count 0 the format itself is the
    /// one frame name. `frameRate` in frames per second. A self-updating clip
    /// has the engine call update every frame while it is in a running scene.
    static MovieClip* create(const std::string& format, int count, float frameRate, bool selfUpdating,
                             int firstNumber);

    MovieClip() = default;
    ~MovieClip() override;
    using eng::Sprite::init;
    bool init(const std::string& format, int count, float frameRate, bool selfUpdating, int firstNumber);

    /// Shows frame `index` and plays from there; ignored outside 0..last index.
    void gotoAndPlay(int index);
    /// Not playing, back on frame 0; the visibility stays as it is.
    void stop();
    /// Playing and visible, from the current frame.
    void play();
    void setLoop(bool loop) { loop_ = loop; }
    void setHideOnAnimEnd(bool hide) { hideOnEnd_ = hide; }
    bool isPlaying() const { return playing_; }
    bool isLooping() const { return loop_; }

    /// Advances by dt seconds: a picture changes once it has been shown for a whole
    /// frame duration, several go by after a long frame, and the time left over
    /// counts towards the next (so the clip keeps its own rate at any display rate).
    void update(float dt) override;

    int getCurrentIndex() const { return currentIndex_; }
    int getStartIndex() const { return startIndex_; }
    int getLastIndex() const { return lastIndex_; }
    int getFrameCount() const { return static_cast<int>(frames_.size()); }
    /// Seconds each frame stays on screen.
    float getFrameDuration() const { return frameDuration_; }

private:
    void showFrame(int index);

    std::vector<eng::SpriteFrame*> frames_;  ///< retained; null for names the cache lacks
    int lastIndex_ = 0;
    int currentIndex_ = 0;
    int startIndex_ = 0;
    float frameDuration_ = 0.f;
    float elapsed_ = 0.f;  ///< seconds the current picture has been shown
    bool loop_ = true;
    bool hideOnEnd_ = false;
    bool playing_ = false;
};
