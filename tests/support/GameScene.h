#pragma once
// Driving the real gameplay scene from a test: the shipped game data with a
// few values changed, put first on the asset search path, and frames run
// through the director at the game's fixed 1/60 s.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/Director.h"
#include "data/Gamedata.h"
#include "input/EventDispatcher.h"
#include "io/FileUtils.h"

namespace gamescene {

constexpr float kDt = 1.f / 60.f;

/// Replaces the value that follows `key` (written with its quotes and colon, "\"key\":")
/// up to the next comma.
inline void replaceValue(std::string& text, const std::string& key, const std::string& value) {
    const size_t at = text.find(key);
    ASSERT_NE(at, std::string::npos) << key;
    text.replace(at, text.find(',', at) - at, key + " " + value);
}

/// Writes `text` as gamedata.json in `dataDir`, loads it, and puts the folder first on the
/// search path (the search path before is kept in `savedPaths`, for the tear-down).
inline void useGameData(const std::filesystem::path& dataDir, const std::string& text,
                        std::vector<std::string>& savedPaths) {
    ASSERT_TRUE(eng::FileUtils::writeFileAtomic((dataDir / "gamedata.json").string(), text));
    // Loaded here: the game data, once loaded, stays for the program's life.
    Gamedata::getInstance()->initFromText(text);
    savedPaths = eng::FileUtils::getInstance().getSearchPaths();
    eng::FileUtils::getInstance().setSearchPaths({dataDir.string(), RR_GENERATED_ASSETS, RR_SOURCE_ASSETS});
}

inline void frames(int n) {
    for (int i = 0; i < n; ++i) eng::Director::getInstance()->mainLoop(kDt);
}

/// Frames until `done` holds (true) or `limit` frames passed (false).
inline bool framesUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
        frames(1);
        if (done()) return true;
    }
    return false;
}

inline eng::EventDispatcher* dispatcher() { return eng::Director::getInstance()->getEventDispatcher(); }

}  // namespace gamescene
