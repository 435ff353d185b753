#pragma once
// Actions that happen at once: call-backs, show / hide, remove from parent.
#include <functional>

#include "actions/Action.h"

namespace eng {

/// Calls a function when it runs (as part of a sequence, at its place in time).
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& fn);
    bool initWithFunction(const std::function<void()>& fn);
    CallFunc* clone() const override;
    void update(float t) override;

protected:
    std::function<void()> fn_;
};

/// Calls a function with the target node.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(const std::function<void(Node*)>& fn);
    bool initWithFunction(const std::function<void(Node*)>& fn);
    CallFuncN* clone() const override;
    void update(float t) override;

protected:
    std::function<void(Node*)> fn_;
};

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    void update(float t) override;
};

/// Removes the target from its parent (with cleanup).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    RemoveSelf* clone() const override;
    void update(float t) override;
};

}  // namespace eng
