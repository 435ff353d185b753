// The text atlas reader on arbitrary bytes, then lookups of what it read.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Atlas.h"
#include "base/Log.h"
#include "renderer/Texture2D.h"

namespace {
struct Setup {
    Setup() { eng::setLogSink([](const std::string&) {}, true); }
} setup;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Page pictures come from nothing, every other page has none.
    int pages = 0;
    auto loader = [&pages](const std::string& path) -> eng::Texture2D* {
        if (pages++ % 2) return nullptr;
        auto* t = new eng::Texture2D();
        t->setup(path, 64, 64, true);
        return t;
    };
    auto atlas = skel::Atlas::createFromText(std::string(reinterpret_cast<const char*>(data), size), "skel/", loader,
                                             "fuzz");
    if (!atlas) return 0;
    for (const skel::AtlasRegion& r : atlas->getRegions()) {
        if (atlas->findRegion(r.name) == nullptr) __builtin_trap();
        float u = 0.f, v = 0.f;
        r.cornerUV(1, 1, u, v);
        r.getPageRect();
    }
    return 0;
}
