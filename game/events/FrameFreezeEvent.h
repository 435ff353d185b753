#pragma once
#include "events/BaseEvent.h"

/// FRAME_FREEZE: hold the game's frame update for a number of frames.
class FrameFreezeEvent : public BaseEvent {
public:
    FrameFreezeEvent(int frameFreeze, int frameDelay)
        : BaseEvent(FRAME_FREEZE), frameFreeze_(frameFreeze), frameDelay_(frameDelay) {}
    /// Number of frames to freeze.
    int getFrameFreeze() const { return frameFreeze_; }
    /// Frame delay (frames).
    int getFrameDelay() const { return frameDelay_; }

private:
    int frameFreeze_;
    int frameDelay_;
};
