#pragma once
// Easing: an inner timed action driven through a curve of its time fraction.
#include "actions/Action.h"

namespace eng {


class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    bool initWithAction(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_; }
    /// The curve: eased fraction for `t` in [0, 1] (0 -> 0, 1 -> 1).
    virtual float ease(float t) const = 0;

protected:
    ActionInterval* inner_ = nullptr;  // retained
};

/// Lands like a dropped ball: three bounces, ends exactly at 1.
class EaseBounceOut : public ActionEase {
public:
    static EaseBounceOut* create(ActionInterval* action);
    EaseBounceOut* clone() const override;
    float ease(float t) const override;
    static float bounceTime(float t);
};

class EaseBounceIn : public ActionEase {
public:
    static EaseBounceIn* create(ActionInterval* action);
    EaseBounceIn* clone() const override;
    float ease(float t) const override;
};

/// t^rate: slow start.
class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    EaseIn* clone() const override;
    float ease(float t) const override;

protected:
    float rate_ = 2.f;
};

/// t^(1/rate): slow end.
class EaseOut : public ActionEase {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    EaseOut* clone() const override;
    float ease(float t) const override;

protected:
    float rate_ = 2.f;
};

class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(ActionInterval* action);
    EaseSineInOut* clone() const override;
    float ease(float t) const override;
};

/// Overshoots a little, then settles.
class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* action);
    EaseBackOut* clone() const override;
    float ease(float t) const override;
};

}  // namespace eng
