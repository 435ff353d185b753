/*
 * Gives each instant action its effect inside update: calling a stored function, changing the
 * target's visibility or detaching it from its parent. The progress value is ignored, so every
 * update call fires the effect again. The factories return autoreleased objects, so a caller that
 * keeps one must retain it, and clone goes through the same factories.
 */
#include "actions/ActionInstant.h"

#include "2d/Node.h"

namespace eng {

namespace {
// T must offer an initWithFunction that accepts F; its result is ignored because both versions
// here return true.
template <class T, class F>
T* makeCall(const F& fn) {
    T* obj = new T();
    obj->initWithFunction(fn);
    return static_cast<T*>(obj->autorelease());
}
}  // namespace

CallFunc* CallFunc::create(const std::function<void()>& fn) { return makeCall<CallFunc>(fn); }
bool CallFunc::initWithFunction(const std::function<void()>& fn) {
    fn_ = fn;
    return true;
}
CallFunc* CallFunc::clone() const { return create(fn_); }
void CallFunc::update(float t) {
    (void)t;
    // Invoking an empty std::function throws std::bad_function_call, so an empty one is skipped.
    if (fn_) fn_();
}

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& fn) { return makeCall<CallFuncN>(fn); }
bool CallFuncN::initWithFunction(const std::function<void(Node*)>& fn) {
    fn_ = fn;
    return true;
}
CallFuncN* CallFuncN::clone() const { return create(fn_); }
void CallFuncN::update(float t) {
    (void)t;
    if (fn_) fn_(target_);
}

Show* Show::create() {
    Show* a = new Show();
    return static_cast<Show*>(a->autorelease());
}
Show* Show::clone() const { return create(); }
void Show::update(float t) {
    (void)t;
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() {
    Hide* a = new Hide();
    return static_cast<Hide*>(a->autorelease());
}
Hide* Hide::clone() const { return create(); }
void Hide::update(float t) {
    (void)t;
    if (target_) target_->setVisible(false);
}

RemoveSelf* RemoveSelf::create() {
    RemoveSelf* a = new RemoveSelf();
    return static_cast<RemoveSelf*>(a->autorelease());
}
RemoveSelf* RemoveSelf::clone() const { return create(); }
void RemoveSelf::update(float t) {
    (void)t;
    if (target_) target_->removeFromParentAndCleanup(true);
}

}  // namespace eng
