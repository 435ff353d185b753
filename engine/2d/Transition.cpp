/*
 * Runs two scenes side by side for a set time and then hands over to the incoming one. onEnter
 * picks up the outgoing scene from the director and enters the incoming one; update counts time
 * until finish, which retires the outgoing scene and tells the director. The finished flag decides
 * whether onExit must also stop the held scenes. The fade draws one scene at a time under a
 * coloured veil whose opacity follows the same clock.
 */
#include "2d/Transition.h"

#include "app/Director.h"
#include "base/Log.h"
#include "renderer/Renderer.h"

namespace eng {

TransitionScene::~TransitionScene() {
    safeRelease(inScene_);
    safeRelease(outScene_);
}

bool TransitionScene::initWithDuration(float seconds, Scene* incoming) {
    if (!incoming) {
        logWarning("TransitionScene: no incoming scene");
        return false;
    }
    if (!Scene::init()) return false;
    // Negative durations become zero, so such a transition ends on its first update.
    duration_ = seconds > 0.f ? seconds : 0.f;
    inScene_ = incoming;
    inScene_->retain();
    return true;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    // The director hands over the scene that was running when the transition starts.
    Scene* out = Director::getInstance()->getRunningScene();
    // outScene_ stays null when nothing else was running. The incoming scene is excluded because
    // finish would otherwise exit and clean up the very scene that has to carry on.
    if (out && out != this && out != inScene_) {
        outScene_ = out;
        outScene_->retain();
    }
    // A scene that is already running must not be entered twice.
    if (!inScene_->isRunning()) inScene_->onEnter();
    elapsed_ = 0.f;
    finished_ = false;
    // Even a zero-length transition ends on its first update, never inside onEnter:
    // the director is still switching scenes at this point.
    scheduleUpdate();
}

void TransitionScene::onExit() {
    Scene::onExit();
    unscheduleUpdate();
    if (!finished_) {
        // Replaced before it ended: neither scene it held stays running.
        if (outScene_ && outScene_->isRunning()) outScene_->onExit();
        if (inScene_ && inScene_->isRunning()) inScene_->onExit();
    }
}

void TransitionScene::cleanup() {
    Scene::cleanup();
}

void TransitionScene::update(float dt) {
    if (finished_) return;
    elapsed_ += dt;
    if (elapsed_ >= duration_) finish();
}

void TransitionScene::finish() {
    if (finished_) return;
    // Set before the hand-over, so that a later onExit of this transition leaves the incoming
    // scene running.
    finished_ = true;
    unscheduleUpdate();
    if (outScene_) {
        if (outScene_->isRunning()) outScene_->onExit();
        outScene_->cleanup();
        safeRelease(outScene_);
    }
    inScene_->onEnterTransitionDidFinish();
    // The hand-over comes last, once the outgoing scene has exited and the incoming one has been
    // notified; no member is touched after it.
    Director::getInstance()->finishTransition(inScene_);
}

TransitionFade* TransitionFade::create(float seconds, Scene* incoming, const Color3B& color) {
    TransitionFade* t = new TransitionFade();
    if (t->initWithDuration(seconds, incoming, color)) return static_cast<TransitionFade*>(t->autorelease());
    delete t;
    return nullptr;
}

bool TransitionFade::initWithDuration(float seconds, Scene* incoming, const Color3B& color) {
    if (!TransitionScene::initWithDuration(seconds, incoming)) return false;
    color_ = color;
    return true;
}

uint8_t TransitionFade::getVeilOpacity() const {
    // Avoids dividing by a zero half; a zero-length fade shows no veil.
    if (duration_ <= 0.f) return 0;
    float half = duration_ * 0.5f;
    // Rises to 1 at the midpoint and falls again. With a duration of 2 s, both 0.5 s and 1.5 s
    // give 0.5, which rounds to 128. The clamp below covers an elapsed time past the end.
    float t = elapsed_ < half ? elapsed_ / half : 1.f - (elapsed_ - half) / half;
    return (uint8_t)std::lround(clampf(t, 0.f, 1.f) * 255.f);
}

void TransitionFade::visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                           const Color3B& parentColor) {
    if (!visible_) return;
    bool firstHalf = elapsed_ < duration_ * 0.5f;
    // The scenes swap at the midpoint, when the veil is opaque and hides the change. Without an
    // outgoing scene the incoming one is shown throughout.
    Scene* shown = (firstHalf && outScene_) ? outScene_ : inScene_;
    if (shown) shown->visit(renderer, parentTransform, parentOpacity, parentColor);

    Size s = Director::getInstance()->getVisibleSize();
    Quad q;
    q.bl.pos = Vec2(0.f, 0.f);
    q.br.pos = Vec2(s.width, 0.f);
    q.tl.pos = Vec2(0.f, s.height);
    q.tr.pos = Vec2(s.width, s.height);
    q.bl.color = q.br.color = q.tl.color = q.tr.color = Color4B(color_, getVeilOpacity());
    // Added after the scene's own quads so that it covers them. It spans the visible size and
    // ignores the parent transform and opacity.
    renderer.addQuad(nullptr, nullptr, BlendFunc::alphaPremultiplied(), q);
}

}  // namespace eng
