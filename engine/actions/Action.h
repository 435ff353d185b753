#pragma once
// Actions change a node over time. An action is started on a target by the
// action manager (`Node::runAction`), stepped once per frame with the frame's
// delta time and removed when it is done.
//
// `step(dt)` is the per-frame entry; interval actions turn it into
// `update(t)` with t the elapsed fraction in [0, 1]. Composite actions
// (sequence, repeat, easing) drive their inner actions through `update`.
// Actions are Refs created with static `create(...)`; `clone()` gives a fresh,
// unstarted copy that can run on another node.
#include "base/Ref.h"
#include "base/Types.h"

namespace eng {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    /// A fresh copy that has not started (autoreleased).
    virtual Action* clone() const = 0;
    /// Called by the action manager before the first step.
    virtual void startWithTarget(Node* target);
    /// Called when the action is done or removed; the target is forgotten.
    virtual void stop();
    virtual bool isDone() const { return true; }
    /// Per frame, `dt` seconds.
    virtual void step(float dt) { (void)dt; }
    /// `t` in [0, 1]: fraction of the action's time that has passed.
    virtual void update(float t) { (void)t; }

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    void setTarget(Node* t) { target_ = t; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;
    Node* target_ = nullptr;          ///< not retained; the node stops its actions when it dies
    Node* originalTarget_ = nullptr;
    int tag_ = INVALID_TAG;
};

/// An action with a duration in seconds.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }
    FiniteTimeAction* clone() const override = 0;
    /// The action that undoes this one, where that makes sense (autoreleased); null otherwise.
    virtual FiniteTimeAction* reverse() const { return nullptr; }

protected:
    float duration_ = 0.f;
};

/// Base of every action that runs for a time: elapsed time -> update(t).
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float seconds);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    float getElapsed() const { return (float)elapsed_; }
    ActionInterval* clone() const override = 0;

protected:
    double elapsed_ = 0.0;  ///< seconds; double so that long runs of 1/60 s steps stay exact enough
    bool started_ = false;
};

/// Base of actions that happen at once (duration 0): the first step calls update(1).
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    ActionInstant* clone() const override = 0;

protected:
    bool done_ = false;
};

}  // namespace eng
