#pragma once
// The hit stop: on a FRAME_FREEZE event the game's update stops for a number of
// frames, optionally after a delay of frames. It counts frames, not time.
//
// The game calls update at the very start of its frame and then asks isPaused;
// so an event of (freeze f, delay d) with d >= 1 gives d - 1 normal frames and
// then f frozen ones, and with no delay the next f - 1 frames are frozen. A
// later event replaces a running one.
#include "events/Listener.h"

class FrameFreeze final : public Listener {
public:
    FrameFreeze();

    /// FRAME_FREEZE: the event's freeze and delay replace the current ones.
    void notify(BaseEvent& event) override;
    /// Once per frame, before isPaused is asked: the delay runs out first, then the freeze.
    void update(float dt);
    /// The delay is over and frames of freeze are left: the game skips this frame.
    bool isPaused() const { return delayFrames_ == 0 && freezeFrames_ > 0; }
    /// Idle.
    void reset();

    int getFreezeFrames() const { return freezeFrames_; }
    int getDelayFrames() const { return delayFrames_; }

private:
    int freezeFrames_ = 0;
    int delayFrames_ = 0;
};
