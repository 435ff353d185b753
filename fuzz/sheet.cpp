// Property-list bytes through the plist reader, then as a sprite sheet through
// the sprite-frame cache (frames added, looked up and removed again) and as a
// particle file through the particle emitter (set up and run for a second).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "2d/ParticleSystem.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "io/Plist.h"

namespace {
struct Setup {
    Setup() { eng::setLogSink([](const std::string&) {}, true); }
} setup;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string xml(reinterpret_cast<const char*>(data), size);
    eng::ValueMap dict = eng::parsePlist(xml, "fuzz.plist");

    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithDictionary(dict, nullptr, "fuzz.plist");
    const eng::Value& frames = eng::valueAt(dict, "frames");
    for (const auto& kv : frames.asValueMap()) {
        if (eng::SpriteFrame* f = cache->hasSpriteFrame(kv.first) ? cache->getSpriteFrameByName(kv.first) : nullptr) {
            const eng::Rect& r = f->getRect();
            if (!(r.size.width > 0.f) || !(r.size.height > 0.f)) __builtin_trap();
        }
    }
    cache->removeSpriteFramesFromFile("fuzz.plist");

    eng::ParticleSystem* particles = new eng::ParticleSystem();
    if (particles->initWithDictionary(dict, "", "fuzz.plist")) {
        for (int i = 0; i < 60; ++i) particles->update(1.f / 60.f);
        if (particles->getParticleCount() < 0 || particles->getParticleCount() > particles->getTotalParticles())
            __builtin_trap();
    }
    delete particles;
    eng::AutoreleasePool::getInstance().drain();
    return 0;
}
