// The game data checker on arbitrary bytes: comment-line filter, parse, the
// position pass, every section's rules and the lookups of frames, files and
// skeletons on the game's own assets.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Log.h"
#include "data/DataChecker.h"
#include "io/FileUtils.h"

namespace {
struct Setup {
    Setup() {
        eng::setLogSink([](const std::string&) {}, true);
        eng::FileUtils::getInstance().setSearchPaths({RR_GENERATED_ASSETS, RR_SOURCE_ASSETS});
        assets = new DataAssets();  // the sheets load once; skeletons are read once each
    }
    DataAssets* assets;
} setup;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkGameData(text, setup.assets);
    // Without assets, only the text itself is checked.
    checkGameData(text, nullptr);
    return 0;
}
