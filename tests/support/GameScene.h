#pragma once
// Driving the real gameplay scene from a test: the shipped game data with a
// few values changed, put first on the asset search path, the scene started
// on a fresh store (SceneRun), and frames run through the director at the
// game's fixed 1/60 s.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/Director.h"
#include "app/Game.h"
#include "base/Log.h"
#include "data/Gamedata.h"
#include "input/EventDispatcher.h"
#include "io/FileUtils.h"
#include "io/KeyValueStore.h"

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

/// The real gameplay scene of a test, on the title's first frame: a fresh in-memory store,
/// the shipped game data with a camera spring stiff enough to keep up with the demo (so the
/// world streams under the hero) and whatever `edit` changes in its text, the log silenced.
/// `stop` (or the destructor) takes it all down again. `name` names the data folder.
class SceneRun {
public:
    ~SceneRun() { stop(); }

    /// `beforeScene` runs once the store is open, before the scene is made (to store values);
    /// the window is `frame` pixels.
    void start(const std::string& name, const std::function<void(std::string&)>& edit = {},
               const std::function<void()>& beforeScene = {}, const eng::Size& frame = eng::Size(1280.f, 800.f)) {
        eng::Director::getInstance()->reset();
        eng::Director::getInstance()->setFrameSize(frame.width, frame.height);
        eng::KeyValueStore::getInstance().open(":memory:");
        if (beforeScene) beforeScene();
        dataDir = std::filesystem::temp_directory_path() / ("rr_" + name + "_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dataDir);
        std::string text;
        ASSERT_TRUE(eng::FileUtils::readFile(std::string(RR_SOURCE_ASSETS) + "/gamedata.json", text));
        replaceValue(text, "\"camera_force_coef\":", "5.0");
        if (edit) edit(text);
        ASSERT_NO_FATAL_FAILURE(useGameData(dataDir, text, savedPaths));
        eng::setLogSink([](const std::string&) {}, true);
        eng::Director::getInstance()->runWithScene(Game::createScene());
        eng::Director::getInstance()->mainLoop(0.f);
        game = Game::current();
        ASSERT_NE(game, nullptr);
    }

    void stop() {
        eng::Director::getInstance()->reset();
        if (!savedPaths.empty()) eng::FileUtils::getInstance().setSearchPaths(savedPaths);
        savedPaths.clear();
        eng::clearLogSink();
        std::error_code ec;
        if (!dataDir.empty()) std::filesystem::remove_all(dataDir, ec);
        dataDir.clear();
        game = nullptr;
    }

    Game* game = nullptr;
    std::filesystem::path dataDir;
    std::vector<std::string> savedPaths;
};

}  // namespace gamescene
