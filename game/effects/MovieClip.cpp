#include "effects/MovieClip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/Log.h"

namespace {
/// Frame rates such as 30 do not divide a second exactly in floats: 0.1 s at 30
/// frames per second comes out as 2.9999998 frames. This much of a frame is
/// forgiven so that whole numbers of frames count as whole.
constexpr double FRAME_TOLERANCE = 1e-4;
}  // namespace

MovieClip* MovieClip::create(const std::string& format, int count, float frameRate, bool selfUpdating,
                             int firstNumber) {
    return eng::createAndInit<MovieClip>(format, count, frameRate, selfUpdating, firstNumber);
}

MovieClip::~MovieClip() {
    for (eng::SpriteFrame* f : frames_)
        if (f) f->release();
}

bool MovieClip::init(const std::string& format, int count, float frameRate, bool selfUpdating, int firstNumber) {
    if (!eng::Sprite::init()) return false;
    elapsed_ = 0.f;
    loop_ = true;
    currentIndex_ = 0;
    startIndex_ = 0;
    playing_ = false;
    hideOnEnd_ = false;
    lastIndex_ = count < 2 ? 0 : count - 1;
    if (frameRate > 0.f) {
        frameDuration_ = 1.f / frameRate;
    } else {
        eng::logWarning("MovieClip %s: frame rate %f is not positive, using 30", format.c_str(), frameRate);
        frameDuration_ = 1.f / 30.f;
    }

    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    auto add = [&](const std::string& name) {
        eng::SpriteFrame* frame = cache->getSpriteFrameByName(name);
        if (frame) {
            frame->retain();
        } else {
            eng::logWarning("MovieClip: unknown frame %s", name.c_str());
        }
        frames_.push_back(frame);
    };
    if (count <= 0) {
        add(format);
    } else {
        frames_.reserve(static_cast<size_t>(count));
        char name[MAX_FRAME_NAME + 1];
        for (int i = 0; i < count; ++i) {
            std::snprintf(name, sizeof name, format.c_str(), firstNumber + i);
            add(name);
        }
    }
    showFrame(0);
    if (selfUpdating) scheduleUpdate();
    return true;
}

void MovieClip::showFrame(int index) {
    if (index < 0 || index >= static_cast<int>(frames_.size())) return;
    if (eng::SpriteFrame* frame = frames_[static_cast<size_t>(index)]) setSpriteFrame(frame);
}

void MovieClip::gotoAndPlay(int index) {
    if (index < 0 || index > lastIndex_) return;
    elapsed_ = 0.f;
    currentIndex_ = index;
    startIndex_ = index;
    setVisible(true);
    showFrame(index);
    play();
}

void MovieClip::stop() {
    playing_ = false;
    currentIndex_ = 0;
    elapsed_ = 0.f;
    showFrame(0);
}

void MovieClip::play() {
    playing_ = true;
    setVisible(true);
}

void MovieClip::update(float dt) {
    if (!playing_ || frames_.empty() || !(dt > 0.f) || !std::isfinite(dt)) return;
    elapsed_ += dt;
    const double duration = static_cast<double>(frameDuration_);
    const double whole = std::floor(static_cast<double>(elapsed_) / duration + FRAME_TOLERANCE);
    if (whole < 1.0) return;

    // The time past the last whole frame carries over, so the clip keeps its own rate
    // whatever the display's: a 30 fps clip shows a new picture every second 60 Hz frame.
    elapsed_ = static_cast<float>(std::max(0.0, static_cast<double>(elapsed_) - whole * duration));
    // Beyond twice the clip's length every step lands on the same frame (the last one);
    // the cap keeps the count an int after an absurdly long frame.
    currentIndex_ += static_cast<int>(std::min(whole, 2.0 * (lastIndex_ + 1)));
    if (currentIndex_ > lastIndex_) {
        if (loop_) {
            currentIndex_ = startIndex_ + (currentIndex_ - lastIndex_ - 1);
            if (currentIndex_ > lastIndex_) currentIndex_ = lastIndex_;
        } else {
            currentIndex_ = lastIndex_;
            if (hideOnEnd_) {
                playing_ = false;
                setVisible(false);
            }
        }
    }
    showFrame(currentIndex_);
}
