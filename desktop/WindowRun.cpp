#include <cstdio>
#include <memory>

#include "HostRun.h"
#include "RunSummary.h"
#include "SkeletonViewer.h"
#include "app/Director.h"
#include "app/Game.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "gl/GLWindow.h"
#include "gl/SdlAudioBackend.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace host {

int runWindowed(const HostOptions& options, const InputScript& script) {
#if defined(__SANITIZE_ADDRESS__)
    // The display, sound and GL drivers keep blocks (some in JIT code) that no
    // suppression can name; the game's own leaks are checked by the headless runs
    // and the tests, so a sanitized windowed run does not check for leaks.
    __lsan_disable();
#endif
    InputRecorder recorder;
    if (!openRecorder(options, recorder)) return EXIT_BAD_FLAGS;
    eng::GLWindow* window = eng::GLWindow::create();
    window->retain();
    HostApp app;
    app.setRecorder(&recorder);
    app.initGLContextAttrs();
    window->setRequireDisplay(true);
    if (!window->open("Rubble Run", 1280, 800)) {
        // The window has said why in one line; scripts/play then runs the headless game.
        window->release();
        return EXIT_NO_DISPLAY;
    }
    window->attachToDirector();
    // Real sound when a device answers; the null back-end otherwise.
    if (std::unique_ptr<eng::SdlAudioBackend> audio = eng::SdlAudioBackend::create())
        eng::AudioEngine::getInstance().setBackend(std::move(audio));
    if (!options.viewerSkeleton.empty()) {
        std::string error;
        if (!startSkeletonViewer(options, error)) {
            std::fprintf(stderr, "rubblerun: %s\n", error.c_str());
            eng::AudioEngine::getInstance().setBackend(nullptr);
            window->end();
            eng::Director::getInstance()->setRenderBackend(nullptr);
            return EXIT_FAILED;
        }
    } else if (!app.applicationDidFinishLaunching()) {
        window->release();
        return EXIT_FAILED;
    }

    eng::Director* director = eng::Director::getInstance();
    RunInputs inputs(options, script, &recorder);
    // With a frame count the run is repeatable: fixed 1/60 s frames, as headless.
    const bool fixedFrames = options.frames >= 0;
    // The same summary as a headless run's, printed at exit; an open-ended run keeps room
    // for an hour of frames at 60 per second before its lists grow.
    RunSummary summary;
    summary.seed = options.seed;
    summary.reserve(fixedFrames ? (size_t)options.frames : (size_t)(60 * 60 * 60));
    summary.noteState("none");
    summary.allocsInPlay = -1;  // a window's drivers allocate as they please: not counted here
    int exitCode = EXIT_OK;
    int frame = 0;
    for (;; ++frame) {
        if (fixedFrames && frame >= options.frames) break;
        inputs.beginFrame(frame);  // the window's events belong to this frame
        if (!window->pollEvents()) break;
        const float windowDt = window->frameDelta();
        const float dt = inputs.feed(fixedFrames ? 1.f / 60.f : windowDt);
        const bool last = fixedFrames && frame == options.frames - 1;
        if (last && !options.screenshotPath.empty()) window->requestScreenshot(options.screenshotPath);
        FrameSample sample(Game::current());
        director->mainLoop(dt);
        sample.end(summary);
        summary.frameMs.push_back(windowDt * 1000.0);
        if (Game* game = Game::current()) {
            if (game->isRunning()) summary.scene = "game";
            const char* name = stateName(game->getState());
            if (summary.state != name) summary.noteState(name);
        }
        inputs.endFrame();
        if (last && !options.screenshotPath.empty() && window->hasPendingScreenshot()) {
            // The frame was not presented (animation stopped): take what is in the back buffer.
            if (!window->screenshot(options.screenshotPath)) exitCode = EXIT_FAILED;
        }
    }
    eng::flushRepeatedLogs();
    recorder.close(frame);
    if (options.viewerSkeleton.empty()) {
        summary.frames = frame;
        summary.drawCalls = director->getLastFrameStats().drawCalls;
        summary.quads = director->getLastFrameStats().quads;
        std::printf("%s\n", summary.toJson().c_str());
        std::fflush(stdout);
    }
    eng::AudioEngine::getInstance().setBackend(nullptr);  // frees the device before SDL goes
    window->end();
    // The gameplay scene lives until the process ends, as on the phone; only the
    // window's GPU objects go with the window.
    director->setRenderBackend(nullptr);
    return exitCode;
}

}  // namespace host
