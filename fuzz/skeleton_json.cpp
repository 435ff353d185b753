// The skeleton JSON reader on arbitrary bytes, then the runtime on what it
// read: a posed skeleton, every skin, a few animations at a few times.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "AnimationState.h"
#include "Atlas.h"
#include "Skeleton.h"
#include "SkeletonData.h"
#include "SkeletonJson.h"
#include "base/Log.h"
#include "renderer/Texture2D.h"

namespace {

// The regions most hand-made inputs name; pictures come from nothing.
const char* kAtlas =
    "parts.png\nsize: 256,128\nfilter: Nearest,Nearest\n"
    "body\n  xy: 0, 0\n  size: 20, 30\narm\n  rotate: true\n  xy: 32, 0\n  size: 16, 8\n";

std::shared_ptr<skel::Atlas> atlas;

struct Setup {
    Setup() {
        eng::setLogSink([](const std::string&) {}, true);
        atlas = skel::Atlas::createFromText(kAtlas, "", [](const std::string& path) -> eng::Texture2D* {
            auto* t = new eng::Texture2D();
            t->setup(path, 256, 128, true);
            return t;
        });
    }
} setup;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error, warning;
    auto skeletonData = skel::readSkeletonJson(std::string(reinterpret_cast<const char*>(data), size), atlas, 0.5f,
                                               error, &warning);
    if (!skeletonData) return 0;
    skel::Skeleton skeleton(skeletonData);
    skeleton.updateWorldTransform();
    for (size_t i = 0; i < skeletonData->skins.size() && i < 4; ++i) skeleton.setSkin(skeletonData->skins[i].name);
    skel::AnimationState state(skeletonData);
    for (size_t i = 0; i < skeletonData->animations.size() && i < 8; ++i) {
        const skel::Animation& animation = skeletonData->animations[i];
        state.setAnimation(0, &animation, i % 2 == 0);
        for (float dt : {0.f, 0.25f, animation.duration}) {
            state.update(dt);
            state.apply(skeleton);
            skeleton.updateWorldTransform();
        }
    }
    for (const skel::Slot& slot : skeleton.getSlots()) skeleton.getAttachmentTransform(slot);
    return 0;
}
