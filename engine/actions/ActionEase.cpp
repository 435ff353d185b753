/*
 * Wraps a timed action and bends its progress. The wrapper keeps the clock: the inherited step
 * turns elapsed time into a fraction, update passes that through the curve, and the inner action
 * receives only the result. The inner action is started and stopped together with the wrapper but
 * is never stepped itself. Each clone wraps a clone of the inner action.
 */
#include "actions/ActionEase.h"

#include <cmath>

namespace eng {

ActionEase::~ActionEase() { safeRelease(inner_); }

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    action->retain();
    inner_ = action;
    // The wrapper takes over the inner duration as it is now; a later change to the inner action's
    // duration does not reach it.
    ActionInterval::initWithDuration(action->getDuration());
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

// The eased value is passed on unclamped, so inner actions must cope with fractions above 1 from
// EaseBackOut.
void ActionEase::update(float t) { inner_->update(ease(t)); }

namespace {
template <class T, class... A>
T* makeEase(ActionInterval* action, A... extra) {
    T* e = new T(extra...);
    if (e->initWithAction(action)) return static_cast<T*>(e->autorelease());
    delete e;
    return nullptr;
}
}  // namespace

// --- bounce -------------------------------------------------------------------------------

float EaseBounceOut::bounceTime(float t) {
    // Four parabolas with the same steepness. As 2.75 squared is 7.5625, each piece meets the next
    // at height 1, while the later ones dip to 0.75, 0.9375 and 0.984375. For t = 0.5 the second
    // piece gives 0.015625 + 0.75 = 0.765625.
    if (t < 1.f / 2.75f) return 7.5625f * t * t;
    if (t < 2.f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

EaseBounceOut* EaseBounceOut::create(ActionInterval* action) { return makeEase<EaseBounceOut>(action); }
EaseBounceOut* EaseBounceOut::clone() const { return create(inner_->clone()); }
// The ends are pinned, so rounding in the curve cannot leave the inner action short of its final
// state.
float EaseBounceOut::ease(float t) const { return t >= 1.f ? 1.f : (t <= 0.f ? 0.f : bounceTime(t)); }

EaseBounceIn* EaseBounceIn::create(ActionInterval* action) { return makeEase<EaseBounceIn>(action); }
EaseBounceIn* EaseBounceIn::clone() const { return create(inner_->clone()); }
float EaseBounceIn::ease(float t) const {
    // The same curve turned round in time and value: t = 0.5 gives 1 - 0.765625 = 0.234375.
    return t >= 1.f ? 1.f : (t <= 0.f ? 0.f : 1.f - EaseBounceOut::bounceTime(1.f - t));
}

// --- power curves -------------------------------------------------------------------------------

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    EaseIn* e = makeEase<EaseIn>(action);
    // makeEase builds the object with the default rate, so the requested one is set afterwards,
    // and only if creation succeeded.
    if (e) e->rate_ = rate;
    return e;
}
EaseIn* EaseIn::clone() const { return create(inner_->clone(), rate_); }
float EaseIn::ease(float t) const { return std::pow(clampf(t, 0.f, 1.f), rate_); }

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    EaseOut* e = makeEase<EaseOut>(action);
    if (e) e->rate_ = rate;
    return e;
}
EaseOut* EaseOut::clone() const { return create(inner_->clone(), rate_); }
float EaseOut::ease(float t) const {
    // With rate 2, t = 0.25 gives 0.5. A rate of zero has no reciprocal, so the time then passes
    // through unchanged.
    return rate_ != 0.f ? std::pow(clampf(t, 0.f, 1.f), 1.f / rate_) : t;
}

EaseSineInOut* EaseSineInOut::create(ActionInterval* action) { return makeEase<EaseSineInOut>(action); }
EaseSineInOut* EaseSineInOut::clone() const { return create(inner_->clone()); }
float EaseSineInOut::ease(float t) const {
    if (t >= 1.f) return 1.f;
    // Half a cosine wave, slow at both ends: t = 0.25 gives about 0.146 and t = 0.5 gives 0.5.
    return -0.5f * (std::cos(kPi * t) - 1.f);
}

EaseBackOut* EaseBackOut::create(ActionInterval* action) { return makeEase<EaseBackOut>(action); }
EaseBackOut* EaseBackOut::clone() const { return create(inner_->clone()); }
float EaseBackOut::ease(float t) const {
    if (t >= 1.f) return 1.f;
    const float overshoot = 1.70158f;
    t -= 1.f;
    // With t shifted to [-1, 0), the cubic starts at 0 and passes 1 before settling: an input of
    // 0.5 already gives about 1.088.
    return t * t * ((overshoot + 1.f) * t + overshoot) + 1.f;
}

}  // namespace eng
