#include "HostRun.h"

#include <chrono>
#include <cstdio>

#include "AllocCounter.h"
#include "Autoplay.h"
#include "RunSummary.h"
#include "SkeletonViewer.h"
#include "app/AppDelegate.h"
#include "app/Director.h"
#include "app/Game.h"
#include "app/RandomSeed.h"
#include "base/Log.h"
#include "input/EventDispatcher.h"
#include "io/FileUtils.h"
#include "io/KeyValueStore.h"
#include "ui/GameOver.h"

#ifndef RR_SOURCE_ASSETS
#define RR_SOURCE_ASSETS "assets"
#endif
#ifndef RR_GENERATED_ASSETS
#define RR_GENERATED_ASSETS "build/assets"
#endif

namespace host {

void prepareEnvironment(const HostOptions& options) {
    std::vector<std::string> paths;
    if (!options.assetsDir.empty()) paths.push_back(options.assetsDir);
    paths.push_back(RR_GENERATED_ASSETS);
    paths.push_back(RR_SOURCE_ASSETS);
    eng::FileUtils::getInstance().setSearchPaths(paths);

    const std::string save = options.savePath.empty() ? eng::KeyValueStore::defaultPath() : options.savePath;
    eng::KeyValueStore::getInstance().open(save);

    if (options.hasSeed) setRandomSeedOverride(options.seed);
    Game::setDevKeysEnabled(options.devKeys);
}

bool loadInputScript(const HostOptions& options, InputScript& script) {
    if (options.inputFile.empty()) return true;
    std::string text;
    if (!eng::FileUtils::readFile(options.inputFile, text)) {
        std::fprintf(stderr, "rubblerun: cannot read input file %s\n", options.inputFile.c_str());
        return false;
    }
    std::vector<std::string> errors;
    if (!script.parse(text, errors)) {
        for (const std::string& e : errors) std::fprintf(stderr, "rubblerun: %s: %s\n", options.inputFile.c_str(), e.c_str());
        return false;
    }
    return true;
}

namespace {

eng::KeyCode keyFor(const std::string& name) {
    if (name == "shift") return eng::KeyCode::SHIFT_LEFT;
    if (name == "space") return eng::KeyCode::SPACE;
    if (name == "escape") return eng::KeyCode::BACK;
    if (name == "c") return eng::KeyCode::C;
    if (name == "d") return eng::KeyCode::D;
    if (name == "k") return eng::KeyCode::K;
    return eng::KeyCode::NONE;
}

}  // namespace

void feedScriptedInputs(const InputScript& script, int frame, size_t& next) {
    eng::EventDispatcher* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    while (next < script.inputs.size() && script.inputs[next].frame <= frame) {
        const ScriptedInput& in = script.inputs[next++];
        if (in.kind == ScriptedInput::Kind::KEY) {
            dispatcher->dispatchKey(keyFor(in.key), in.phase == ScriptedInput::Phase::DOWN);
        } else {
            const eng::Vec2 p(in.x, in.y);
            switch (in.phase) {
                case ScriptedInput::Phase::BEGAN: dispatcher->handleTouchBegin(in.touchId, p); break;
                case ScriptedInput::Phase::MOVED: dispatcher->handleTouchMove(in.touchId, p); break;
                default: dispatcher->handleTouchEnd(in.touchId, p); break;
            }
        }
    }
}

int runHeadless(const HostOptions& options, const InputScript& script) {
    eng::Director* director = eng::Director::getInstance();
    director->setOpenGLView(eng::NullGLView::create("My Game"));

    AppDelegate app;
    app.initGLContextAttrs();
    if (!options.viewerSkeleton.empty()) startSkeletonViewer(options);
    else if (!app.applicationDidFinishLaunching()) return 1;

    RunSummary summary;
    summary.frames = options.frames;
    summary.updateMs.reserve((size_t)options.frames);
    summary.noteState("none");
    Autoplay autoplay;

    constexpr float FRAME_TIME = 1.f / 60.f;
    // Steady play starts after the gameplay scene's first frames: pools warm, sheets loaded.
    constexpr int WARM_UP_FRAMES = 120;
    int gameFrames = 0;
    size_t nextInput = 0;
    for (int frame = 0; frame < options.frames; ++frame) {
        feedScriptedInputs(script, frame, nextInput);
        if (options.autoplay) autoplay.step(frame);

        // The first game-over frame saves the run and builds the game-over screen,
        // once per game over: bookkeeping, not steady play.
        Game* before = Game::current();
        const bool gameOverStarts = before && before->getState() == Game::GAME_STATE_GAME_OVER &&
                                    before->getGameOverLayer() && !before->getGameOverLayer()->isVisible();
        const bool counting = isAllocCounting();
        if (gameOverStarts) setAllocCounting(false);
        const auto start = std::chrono::steady_clock::now();
        director->mainLoop(FRAME_TIME);
        if (gameOverStarts) setAllocCounting(counting);
        summary.updateMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());

        if (Game* game = Game::current()) {
            if (game->isRunning()) {
                summary.scene = "game";
                ++gameFrames;
                if (gameFrames == WARM_UP_FRAMES) setAllocCounting(true);
            }
            const char* name = stateName(game->getState());
            if (summary.state != name) {
                const bool was = isAllocCounting();
                setAllocCounting(false);  // the summary's own bookkeeping is not play
                summary.noteState(name);
                setAllocCounting(was);
            }
        }
    }
    setAllocCounting(false);
    summary.allocsInPlay = allocCount();
    summary.seed = lastRandomSeed();
    summary.drawCalls = director->getLastFrameStats().drawCalls;
    summary.quads = director->getLastFrameStats().quads;
    std::printf("%s\n", summary.toJson().c_str());
    std::fflush(stdout);
    return 0;
}

}  // namespace host
