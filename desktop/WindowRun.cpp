#include <cstdio>
#include <memory>

#include "Autoplay.h"
#include "HostRun.h"
#include "SkeletonViewer.h"
#include "app/AppDelegate.h"
#include "app/Director.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "gl/GLWindow.h"
#include "gl/SdlAudioBackend.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace host {

/// Exit code of a windowed run that could not open a window (scripts/play then runs headless).
constexpr int EXIT_NO_DISPLAY = 3;

int runWindowed(const HostOptions& options, const InputScript& script) {
#if defined(__SANITIZE_ADDRESS__)
    // The display, sound and GL drivers keep blocks (some in JIT code) that no
    // suppression can name; the game's own leaks are checked by the headless runs
    // and the tests, so a sanitized windowed run does not check for leaks.
    __lsan_disable();
#endif
    eng::GLWindow* window = eng::GLWindow::create();
    window->retain();
    AppDelegate app;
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
        startSkeletonViewer(options);
    } else if (!app.applicationDidFinishLaunching()) {
        window->release();
        return 1;
    }

    eng::Director* director = eng::Director::getInstance();
    Autoplay autoplay;
    size_t nextInput = 0;
    // With a frame count the run is repeatable: fixed 1/60 s frames, as headless.
    const bool fixedFrames = options.frames >= 0;
    int exitCode = 0;
    for (int frame = 0; window->pollEvents(); ++frame) {
        if (fixedFrames && frame >= options.frames) break;
        feedScriptedInputs(script, frame, nextInput);
        if (options.autoplay) autoplay.step(frame);
        const float dt = window->frameDelta();
        const bool last = fixedFrames && frame == options.frames - 1;
        if (last && !options.screenshotPath.empty()) window->requestScreenshot(options.screenshotPath);
        director->mainLoop(fixedFrames ? 1.f / 60.f : dt);
        if (last && !options.screenshotPath.empty() && window->hasPendingScreenshot()) {
            // The frame was not presented (animation stopped): take what is in the back buffer.
            if (!window->screenshot(options.screenshotPath)) exitCode = 1;
        }
    }
    eng::AudioEngine::getInstance().setBackend(nullptr);  // frees the device before SDL goes
    window->end();
    // The gameplay scene lives until the process ends, as on the phone; only the
    // window's GPU objects go with the window.
    director->setRenderBackend(nullptr);
    return exitCode;
}

}  // namespace host
