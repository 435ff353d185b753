#include "actions/Action.h"

namespace eng {

void Action::startWithTarget(Node* target) {
    originalTarget_ = target_ = target;
}

void Action::stop() { target_ = nullptr; }

bool ActionInterval::initWithDuration(float seconds) {
    duration_ = seconds > 0.f ? seconds : 0.f;
    elapsed_ = 0.0;
    started_ = false;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.0;
    started_ = true;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    // The step that makes the action done always delivers exactly t = 1, so the
    // end state (and the call-backs at the end of a sequence) is never skipped.
    float t = isDone() || duration_ <= 0.f ? 1.f : (float)(elapsed_ / duration_);
    update(t > 1.f ? 1.f : (t < 0.f ? 0.f : t));
}

bool ActionInterval::isDone() const {
    // A hair of tolerance: sixty steps of 1/60 s make one second even in float time.
    return elapsed_ >= (double)duration_ - 1e-6;
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float dt) {
    (void)dt;
    if (done_) return;
    done_ = true;
    update(1.f);
}

}  // namespace eng
