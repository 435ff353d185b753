/*
 * Creates the listener types, tells whether a listener has a usable handler, and keeps the small
 * array of touches a one-by-one listener has claimed.
 */
#include "input/EventListener.h"

namespace eng {

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    return createAndInit<EventListenerTouchAllAtOnce>();
}
bool EventListenerTouchAllAtOnce::checkAvailable() const {
    return onTouchesBegan || onTouchesMoved || onTouchesEnded || onTouchesCancelled;
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return createAndInit<EventListenerTouchOneByOne>();
}
// Only the began handler counts: without it no touch is claimed, and the other handlers would not
// be called.
bool EventListenerTouchOneByOne::checkAvailable() const { return (bool)onTouchBegan; }

bool EventListenerTouchOneByOne::hasClaimed(const Touch* t) const {
    for (int i = 0; i < claimedCount_; ++i)
        if (claimed_[i] == t) return true;
    return false;
}

// Claiming twice has no effect, so one unclaim() is enough.
void EventListenerTouchOneByOne::claim(const Touch* t) {
    if (hasClaimed(t) || claimedCount_ >= kMaxClaimed) return;
    claimed_[claimedCount_++] = t;
}

void EventListenerTouchOneByOne::unclaim(const Touch* t) {
    for (int i = 0; i < claimedCount_; ++i)
        if (claimed_[i] == t) {
            // The last claim fills the gap, since order does not matter: removing a from a, b, c
            // leaves c, b.
            claimed_[i] = claimed_[--claimedCount_];
            claimed_[claimedCount_] = nullptr;
            return;
        }
}

EventListenerKeyboard* EventListenerKeyboard::create() { return createAndInit<EventListenerKeyboard>(); }
bool EventListenerKeyboard::checkAvailable() const { return onKeyPressed || onKeyReleased; }

EventListenerController* EventListenerController::create() { return createAndInit<EventListenerController>(); }
bool EventListenerController::checkAvailable() const {
    return onConnected || onDisconnected || onButtonPressed || onButtonReleased || onAxisMoved;
}

}  // namespace eng
