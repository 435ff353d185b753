#pragma once
// The intro: a skeletal animation played for 4 s, then a 0.5 s fade to the
// gameplay scene, the only scene change of the program. It cannot be skipped.
#include "2d/Layer.h"

namespace eng {
class Scene;
}
namespace skel {
class SkeletonNode;
}

class IntroScene : public eng::Layer {
public:
    /// Seconds the intro shows before the fade starts.
    static constexpr float INTRO_DURATION = 4.0f;
    /// Seconds of the fade to the gameplay scene.
    static constexpr float FADE_DURATION = 0.5f;

    /// A new scene holding one IntroScene layer.
    static eng::Scene* createScene();
    static IntroScene* create();
    bool init() override;
    /// Advances the intro animation by the frame time.
    void update(float dt) override;

private:
    skel::SkeletonNode* skeletonNode = nullptr;
};
