// Parallax band file bytes through the band reader; a band that is built is
// reset, laid out, scrolled for a few seconds both ways, coloured and freed.
// The shipped sheet is loaded once so that picture names can resolve.
#include <cstddef>
#include <cstdint>
#include <string>

#include "2d/Layer.h"
#include "2d/SpriteFrameCache.h"
#include "backgrounds/ParallaxFactory.h"
#include "backgrounds/ParallaxLayer.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "io/FileUtils.h"

namespace {
struct Setup {
    Setup() {
        eng::setLogSink([](const std::string&) {}, true);
        eng::FileUtils::getInstance().setSearchPaths({RR_GENERATED_ASSETS, RR_SOURCE_ASSETS});
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet_bg.plist");
        layer = eng::Layer::create();
        layer->retain();
    }
    eng::Layer* layer = nullptr;
} setup;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ParallaxLayer* band = ParallaxFactory::createFromText(setup.layer, text, "fuzz_parallax.json");
    if (band) {
        // A built band always covers the width it promises, with pictures of at least two pixels.
        if (band->getAllPictures().empty() || band->getPictureWidth() < 2) __builtin_trap();
        band->reset();
        band->setColor(eng::Color3B(10, 20, 30));
        band->init(640.f);
        if (band->getNextX() < (float)ParallaxLayer::MIN_COVERED_WIDTH) __builtin_trap();
        float x = 990.f;
        for (int i = 0; i < 240; ++i) band->update(1.f / 60.f, 10.f, 3.f, x += (i < 180 ? 25.f : -40.f));
        delete band;
    }
    if (setup.layer->getChildrenCount() != 0) __builtin_trap();  // every picture went with its band
    eng::AutoreleasePool::getInstance().drain();
    return 0;
}
