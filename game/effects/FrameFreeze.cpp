#include "effects/FrameFreeze.h"

#include "app/RunStats.h"
#include "events/FrameFreezeEvent.h"

FrameFreeze::FrameFreeze() : Listener(BaseEvent::FRAME_FREEZE) {}

void FrameFreeze::notify(BaseEvent& event) {
    // A bare event of this type carries no counts: nothing to do.
    const auto* freeze = dynamic_cast<const FrameFreezeEvent*>(&event);
    if (!freeze) return;
    // Negative counts from a careless sender mean none.
    freezeFrames_ = freeze->getFrameFreeze() > 0 ? freeze->getFrameFreeze() : 0;
    delayFrames_ = freeze->getFrameDelay() > 0 ? freeze->getFrameDelay() : 0;
    if (freezeFrames_ > 0) ++RunStats::get().freezes;
}

void FrameFreeze::update(float) {
    if (delayFrames_ >= 1)
        --delayFrames_;
    else if (freezeFrames_ > 0)
        --freezeFrames_;
}

void FrameFreeze::reset() {
    freezeFrames_ = 0;
    delayFrames_ = 0;
}
