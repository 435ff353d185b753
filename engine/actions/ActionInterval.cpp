/*
 * Turns a progress value t, from 0 to 1, into changes on a target node, and combines such actions
 * into larger ones. The simple actions store their goal at creation, read the node's current state
 * in startWithTarget and compute each frame from that start value, so startWithTarget must come
 * before update. The composites retain their children and drive them through the same start,
 * update and stop calls, turning their own progress into a child's. They test target_ again after
 * finishing a child, because a call-back can stop the whole composite in mid-update.
 */
#include "actions/ActionInterval.h"

#include <cmath>
#include <cstdarg>

#include "2d/Node.h"

namespace eng {

namespace {
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }
// Rounds to the nearest step, so 0 to 255 at t = 0.5 gives 127.5 and then 128. The clamp keeps the
// value in range for the cast, since converting an out-of-range float to uint8_t is undefined.
inline uint8_t lerp8(uint8_t a, uint8_t b, float t) {
    return (uint8_t)clampf(std::round(lerp((float)a, (float)b, t)), 0.f, 255.f);
}

template <class T>
T* autoreleased(T* obj) {
    return static_cast<T*>(obj->autorelease());
}

/// new T, then its initWithDuration(args...), autoreleased.
template <class T, class... A>
T* makeTimed(A... args) {
    T* obj = new T();
    obj->initWithDuration(args...);
    return autoreleased(obj);
}

// Reading stops at the first null, so the list must end with one, and a null in the middle cuts it
// short: (a, nullptr, b, nullptr) yields only a. The initializer_list factories differ, as they
// skip a null and go on.
std::vector<FiniteTimeAction*> collectVarargs(FiniteTimeAction* first, va_list args) {
    std::vector<FiniteTimeAction*> v;
    for (FiniteTimeAction* a = first; a; a = va_arg(args, FiniteTimeAction*)) v.push_back(a);
    return v;
}
}  // namespace

// --- MoveBy / MoveTo ----------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) { return makeTimed<MoveBy>(duration, delta); }
bool MoveBy::initWithDuration(float duration, const Vec2& delta) {
    ActionInterval::initWithDuration(duration);
    delta_ = delta;
    return true;
}
MoveBy* MoveBy::clone() const { return create(duration_, delta_); }
MoveBy* MoveBy::reverse() const { return create(duration_, -delta_); }
// The start position is read here and not at creation, so one action can be prepared early or run
// again from wherever the node then stands.
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target ? target->getPosition() : Vec2();
}
void MoveBy::update(float t) {
    // Sets an absolute position, so rounding does not build up over frames, but any other change
    // to the position during the run is overwritten. From (10, 0) with a delta of (100, 0), t =
    // 0.25 gives (35, 0).
    if (target_) target_->setPosition(start_ + delta_ * t);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) { return makeTimed<MoveTo>(duration, position); }
bool MoveTo::initWithDuration(float duration, const Vec2& position) {
    ActionInterval::initWithDuration(duration);
    end_ = position;
    return true;
}
MoveTo* MoveTo::clone() const { return create(duration_, end_); }
void MoveTo::startWithTarget(Node* target) {
    // The base call must come first because it fills start_, which the delta needs. With start
    // (40, 0) and end (100, 0) the delta is (60, 0), and MoveBy::update does the rest.
    MoveBy::startWithTarget(target);
    delta_ = end_ - start_;
}

// --- ScaleTo / ScaleBy ----------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float s) { return makeTimed<ScaleTo>(duration, s, s); }
ScaleTo* ScaleTo::create(float duration, float sx, float sy) { return makeTimed<ScaleTo>(duration, sx, sy); }
bool ScaleTo::initWithDuration(float duration, float sx, float sy) {
    ActionInterval::initWithDuration(duration);
    endX_ = sx;
    endY_ = sy;
    return true;
}
ScaleTo* ScaleTo::clone() const { return create(duration_, endX_, endY_); }
// Each axis gets its own delta from the node's present scale; without a target the start counts as
// 1.
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target ? target->getScaleX() : 1.f;
    startY_ = target ? target->getScaleY() : 1.f;
    deltaX_ = endX_ - startX_;
    deltaY_ = endY_ - startY_;
}
void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(startX_ + deltaX_ * t);
    target_->setScaleY(startY_ + deltaY_ * t);
}

ScaleBy* ScaleBy::create(float duration, float s) { return create(duration, s, s); }
// The factors are stored in endX_ and endY_, which here hold multipliers and not final scales;
// startWithTarget turns them into deltas.
ScaleBy* ScaleBy::create(float duration, float sx, float sy) {
    ScaleBy* a = new ScaleBy();
    a->initWithDuration(duration, sx, sy);
    return autoreleased(a);
}
ScaleBy* ScaleBy::clone() const { return create(duration_, endX_, endY_); }
// Undoes the scaling with the reciprocal, so a factor of 2 becomes 0.5. A factor of 0 has no
// reciprocal and stays 0, which avoids the division.
ScaleBy* ScaleBy::reverse() const {
    return create(duration_, endX_ != 0.f ? 1.f / endX_ : 0.f, endY_ != 0.f ? 1.f / endY_ : 0.f);
}
void ScaleBy::startWithTarget(Node* target) {
    // The base call reads the start scale but also sets deltas as if the factors were final
    // scales, so both are replaced below. Start 1.5 with factor 2 gives a delta of 1.5 and ends at
    // 3.
    ScaleTo::startWithTarget(target);
    deltaX_ = startX_ * endX_ - startX_;
    deltaY_ = startY_ * endY_ - startY_;
}

// --- RotateTo / RotateBy ----------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) { return makeTimed<RotateTo>(duration, degrees); }
bool RotateTo::initWithDuration(float duration, float degrees) {
    ActionInterval::initWithDuration(duration);
    end_ = degrees;
    return true;
}
RotateTo* RotateTo::clone() const { return create(duration_, end_); }
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target ? target->getRotation() : 0.f;
    // Brings the turn into -180 to 180 degrees. From 350 to 10 the difference is -340, which
    // becomes +20, so the node ends at 370, the same heading as 10. From 0 to 270 it becomes -90.
    delta_ = std::fmod(end_ - start_, 360.f);
    if (delta_ > 180.f) delta_ -= 360.f;
    if (delta_ < -180.f) delta_ += 360.f;
}
void RotateTo::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

// Unlike RotateTo, the angle is not wrapped: 720 makes two full turns, and the sign sets the
// direction.
RotateBy* RotateBy::create(float duration, float deltaDegrees) {
    return makeTimed<RotateBy>(duration, deltaDegrees);
}
bool RotateBy::initWithDuration(float duration, float deltaDegrees) {
    ActionInterval::initWithDuration(duration);
    delta_ = deltaDegrees;
    return true;
}
RotateBy* RotateBy::clone() const { return create(duration_, delta_); }
RotateBy* RotateBy::reverse() const { return create(duration_, -delta_); }
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target ? target->getRotation() : 0.f;
}
void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

// --- fades and tint -----------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) { return makeTimed<FadeTo>(duration, opacity); }
bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
    ActionInterval::initWithDuration(duration);
    to_ = opacity;
    return true;
}
FadeTo* FadeTo::clone() const { return create(duration_, to_); }
// The fade starts from the opacity the node has now, so taking over from an interrupted fade
// causes no jump.
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target ? target->getOpacity() : 255;
}
void FadeTo::update(float t) {
    if (target_) target_->setOpacity(lerp8(from_, to_, t));
}

// Fixes only the end value at 255. The node is not made transparent first, so on a fully opaque
// node nothing visible happens.
FadeIn* FadeIn::create(float duration) {
    FadeIn* a = new FadeIn();
    a->initWithDuration(duration, 255);
    return autoreleased(a);
}
FadeIn* FadeIn::clone() const { return create(duration_); }
FiniteTimeAction* FadeIn::reverse() const { return FadeOut::create(duration_); }

FadeOut* FadeOut::create(float duration) {
    FadeOut* a = new FadeOut();
    a->initWithDuration(duration, 0);
    return autoreleased(a);
}
FadeOut* FadeOut::clone() const { return create(duration_); }
// The reverse heads for full opacity, not for the value the node had before it faded out.
FiniteTimeAction* FadeOut::reverse() const { return FadeIn::create(duration_); }

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return makeTimed<TintTo>(duration, Color3B(r, g, b));
}
bool TintTo::initWithDuration(float duration, const Color3B& c) {
    ActionInterval::initWithDuration(duration);
    to_ = c;
    return true;
}
TintTo* TintTo::clone() const { return create(duration_, to_); }
void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target ? target->getColor() : Color3B::white();
}
// The three channels are interpolated and rounded separately, each from the colour read at the
// start.
void TintTo::update(float t) {
    if (target_) target_->setColor(Color3B(lerp8(from_.r, to_.r, t), lerp8(from_.g, to_.g, t), lerp8(from_.b, to_.b, t)));
}

// --- delay and blink -------------------------------------------------------------------------------

DelayTime* DelayTime::create(float duration) {
    DelayTime* a = new DelayTime();
    a->ActionInterval::initWithDuration(duration);
    return autoreleased(a);
}
DelayTime* DelayTime::clone() const { return create(duration_); }
// Waiting backwards is the same wait, so a reversed sequence keeps its pauses at full length.
DelayTime* DelayTime::reverse() const { return create(duration_); }

Blink* Blink::create(float duration, int times) { return makeTimed<Blink>(duration, times); }
bool Blink::initWithDuration(float duration, int times) {
    ActionInterval::initWithDuration(duration);
    // At least one blink, because update divides by times_.
    times_ = times > 0 ? times : 1;
    return true;
}
Blink* Blink::clone() const { return create(duration_, times_); }
void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalVisible_ = target ? target->isVisible() : true;
}
// Each blink is one slice of the progress, hidden in its first half and shown in its second. With
// 2 blinks a slice is 0.5: t = 0.1 hides, t = 0.3 shows and t = 0.6 hides again. The end is
// handled apart, since the remainder at t = 1 would be near a slice boundary and could leave the
// node hidden.
void Blink::update(float t) {
    if (!target_) return;
    if (t >= 1.f) {
        target_->setVisible(originalVisible_);
        return;
    }
    float slice = 1.f / (float)times_;
    float m = std::fmod(t, slice);
    target_->setVisible(m > slice * 0.5f);
}
// Puts the visibility back when the action is cut short in a hidden phase. This comes before the
// base stop, while target_ is still set.
void Blink::stop() {
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

// --- Sequence ----------------------------------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    Sequence* s = new Sequence();
    s->initWithVector(std::vector<FiniteTimeAction*>(actions));
    return autoreleased(s);
}

Sequence* Sequence::create(FiniteTimeAction* first, ...) {
    va_list args;
    va_start(args, first);
    std::vector<FiniteTimeAction*> v = collectVarargs(first, args);
    va_end(args);
    Sequence* s = new Sequence();
    if (s->initWithVector(v)) return autoreleased(s);
    delete s;
    return nullptr;
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) { return create({one, two}); }

Sequence::~Sequence() {
    for (FiniteTimeAction* a : actions_) a->release();
}

bool Sequence::init(std::initializer_list<FiniteTimeAction*> actions) {
    return initWithVector(std::vector<FiniteTimeAction*>(actions));
}

// Builds ends_ as running totals beside actions_: durations 1, 0 and 2 give ends 1, 1 and 3. Both
// lists are appended to while the total starts at 0, so call this once per object. An empty list
// gives a duration of 0.
bool Sequence::initWithVector(const std::vector<FiniteTimeAction*>& actions) {
    float total = 0.f;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        a->retain();
        actions_.push_back(a);
        total += a->getDuration();
        ends_.push_back(total);
    }
    ActionInterval::initWithDuration(total);
    return true;
}

// Children are cloned too, because start values and progress live inside each action and two
// sequences must not share them.
Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(actions_.size());
    for (FiniteTimeAction* a : actions_) copies.push_back(a->clone());
    Sequence* s = new Sequence();
    s->initWithVector(copies);
    return autoreleased(s);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> rev;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        // A child whose reverse() returns null is copied as it is, so it keeps its place in the
        // reversed order.
        rev.push_back(r ? r : (*it)->clone());
    }
    Sequence* s = new Sequence();
    s->initWithVector(rev);
    return autoreleased(s);
}

// No child starts here. Each one starts in update when its turn comes, so it reads the state the
// previous child left on the node.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = -1;
    finished_ = 0;
}

void Sequence::stop() {
    // Only a child that has started but not completed needs stopping; completed ones were stopped
    // in update, and later ones never began.
    if (current_ >= finished_ && current_ >= 0 && current_ < (int)actions_.size()) actions_[current_]->stop();
    current_ = -1;
    ActionInterval::stop();
}

// With durations 1, 0 and 2, t = 0.5 means 1.5 seconds: the first two children complete in order,
// and the third gets (1.5 - 1) / 2 = 0.25.
void Sequence::update(float t) {
    const int n = (int)actions_.size();
    const float now = t * duration_;
    // Complete every action whose time is over (all of them at t = 1); a zero-length action
    // (a call-back) completes as soon as its place in time is reached.
    while (finished_ < n) {
        // At t = 1 the time test is bypassed, so rounding in t * duration_ cannot leave the last
        // child unfinished.
        if (t < 1.f && now < ends_[finished_]) break;
        FiniteTimeAction* a = actions_[finished_];
        // A long frame can pass over a child that never started; it still needs its start before
        // the final update, or it would work from old start values.
        if (current_ != finished_) {
            a->startWithTarget(target_);
            current_ = finished_;
        }
        a->update(1.f);
        a->stop();
        ++finished_;
        // A call-back may have stopped this sequence (stopAllActions on the target).
        if (!target_) return;
    }
    if (finished_ >= n) return;
    FiniteTimeAction* a = actions_[finished_];
    if (current_ != finished_) {
        a->startWithTarget(target_);
        current_ = finished_;
    }
    float start = finished_ == 0 ? 0.f : ends_[finished_ - 1];
    float d = a->getDuration();
    // The child's progress is the time since the previous child's end, divided by its own
    // duration; the test keeps a zero duration out of the division.
    a->update(d > 0.f ? clampf((now - start) / d, 0.f, 1.f) : 1.f);
}

// --- Spawn -----------------------------------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    Spawn* s = new Spawn();
    s->initWithVector(std::vector<FiniteTimeAction*>(actions));
    return autoreleased(s);
}

Spawn* Spawn::create(FiniteTimeAction* first, ...) {
    va_list args;
    va_start(args, first);
    std::vector<FiniteTimeAction*> v = collectVarargs(first, args);
    va_end(args);
    Spawn* s = new Spawn();
    s->initWithVector(v);
    return autoreleased(s);
}

Spawn::~Spawn() {
    for (FiniteTimeAction* a : actions_) a->release();
}

// done_ grows in step with actions_, so one index serves both lists.
bool Spawn::initWithVector(const std::vector<FiniteTimeAction*>& actions) {
    float longest = 0.f;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        a->retain();
        actions_.push_back(a);
        done_.push_back(false);
        if (a->getDuration() > longest) longest = a->getDuration();
    }
    ActionInterval::initWithDuration(longest);
    return true;
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* a : actions_) copies.push_back(a->clone());
    Spawn* s = new Spawn();
    s->initWithVector(copies);
    return autoreleased(s);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // All children start before any is updated, so they all read the node as it stands at the
    // start of the spawn.
    for (size_t i = 0; i < actions_.size(); ++i) {
        done_[i] = false;
        actions_[i]->startWithTarget(target);
    }
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i)
        if (!done_[i]) actions_[i]->stop();
    ActionInterval::stop();
}

// Shorter children finish early. With durations 1 and 4, t = 0.5 means 2 seconds: the first
// completes and is stopped once, and the second gets 0.5. At t = 1 every open child completes,
// whatever the rounding.
void Spawn::update(float t) {
    const float now = t * duration_;
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (done_[i]) continue;
        float d = actions_[i]->getDuration();
        if (t >= 1.f || now >= d) {
            actions_[i]->update(1.f);
            actions_[i]->stop();
            done_[i] = true;
            if (!target_) return;
        } else {
            actions_[i]->update(d > 0.f ? now / d : 1.f);
        }
    }
}

// --- Repeat --------------------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    Repeat* r = new Repeat();
    if (r->initWithAction(action, times)) return autoreleased(r);
    delete r;
    return nullptr;
}

Repeat::~Repeat() { safeRelease(inner_); }

// A null action is refused, and create then returns null. The total covers all runs: 3 runs of 2
// seconds last 6.
bool Repeat::initWithAction(FiniteTimeAction* action, unsigned times) {
    if (!action) return false;
    action->retain();
    inner_ = action;
    times_ = times;
    ActionInterval::initWithDuration(action->getDuration() * (float)times);
    return true;
}

Repeat* Repeat::clone() const { return create(inner_->clone(), times_); }

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::stop() {
    // While runs remain, the inner action is in a started state, because update restarts it after
    // each completed run; after the last run it is already stopped.
    if (completed_ < times_) inner_->stop();
    ActionInterval::stop();
}

bool Repeat::isDone() const { return completed_ >= times_ || ActionInterval::isDone(); }

// The whole part of total counts completed runs and the rest is progress in the present one. With
// 3 runs, t = 0.5 gives 1.5: the first run completes, the inner action restarts and then gets 0.5.
void Repeat::update(float t) {
    if (times_ == 0) return;
    const float total = t * (float)times_;  // in runs of the inner action
    while (completed_ < times_ && (t >= 1.f || total >= (float)(completed_ + 1))) {
        inner_->update(1.f);
        inner_->stop();
        ++completed_;
        if (!target_) return;
        // Restarting makes the inner action read the node afresh, so a repeated MoveBy goes on
        // from where the last run ended.
        if (completed_ < times_) inner_->startWithTarget(target_);
    }
    if (completed_ < times_) inner_->update(clampf(total - (float)completed_, 0.f, 1.f));
}

// --- RepeatForever ---------------------------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    RepeatForever* r = new RepeatForever();
    if (r->initWithAction(action)) return autoreleased(r);
    delete r;
    return nullptr;
}

RepeatForever::~RepeatForever() { safeRelease(inner_); }

bool RepeatForever::initWithAction(ActionInterval* action) {
    if (!action) return false;
    action->retain();
    inner_ = action;
    // Holds the length of a single run; isDone() is always false, so it does not end the
    // repetition.
    ActionInterval::initWithDuration(action->getDuration());
    return true;
}

RepeatForever* RepeatForever::clone() const { return create(inner_->clone()); }

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    inner_->step(dt);
    // Carry the time past the end of a run into the next one; bounded so a huge dt
    // (a long pause) cannot spin here.
    for (int guard = 0; guard < 64 && target_ && inner_->isDone(); ++guard) {
        float over = inner_->getElapsed() - inner_->getDuration();
        inner_->startWithTarget(target_);
        // A zero-length run would be done again at once, so it is restarted only once per step.
        if (inner_->getDuration() <= 0.f || over <= 0.f) break;
        inner_->step(over);
    }
}

}  // namespace eng
