#pragma once
// Scene transitions. A transition is itself a scene: the director runs it in
// place of the outgoing scene, and when it is over the incoming scene becomes
// the running scene. The incoming scene is entered (onEnter) as the transition
// starts, so its updates and actions run during the transition; the outgoing
// one keeps running until the transition ends, then it exits and is released.
#include "2d/Scene.h"

namespace eng {

class TransitionScene : public Scene {
public:
    ~TransitionScene() override;
    bool initWithDuration(float seconds, Scene* incoming);
    Scene* getInScene() const { return inScene_; }
    Scene* getOutScene() const { return outScene_; }
    float getDuration() const { return duration_; }
    /// Seconds since the transition started.
    float getElapsed() const { return elapsed_; }
    bool isFinished() const { return finished_; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void cleanup() override;

protected:
    /// Hands the running scene over to the incoming scene.
    virtual void finish();

    Scene* inScene_ = nullptr;   // retained
    Scene* outScene_ = nullptr;  // retained
    float duration_ = 0.f;
    float elapsed_ = 0.f;
    bool finished_ = false;
};

/// Fades the outgoing scene to a colour over the first half, then the incoming scene in from it.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float seconds, Scene* incoming, const Color3B& color = Color3B::black());
    bool initWithDuration(float seconds, Scene* incoming, const Color3B& color);
    void visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
               const Color3B& parentColor) override;
    /// Opacity of the colour veil now: 0 -> 255 over the first half, 255 -> 0 over the second.
    uint8_t getVeilOpacity() const;

protected:
    Color3B color_;
};

}  // namespace eng
