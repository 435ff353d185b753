// The web host of Rubble Run: the game on the page's canvas, its frames called by
// the browser (emscripten_set_main_loop). The page hands its query over as the
// desktop host's flags (index.html): ?autoplay=1&frames=N&seed=S becomes
// --autoplay --frames N --seed S, a run of N fixed 1/60 s frames as fast as the
// browser allows that prints the run summary to the console and stops.
#include <cstdio>
#include <ctime>
#include <memory>

#include <emscripten.h>

#include "HostOptions.h"
#include "HostRun.h"
#include "app/Director.h"
#include "app/Game.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "io/KeyValueStore.h"
#include "web/WebAudioBackend.h"
#include "web/WebGamepads.h"
#include "web/WebWindow.h"

namespace {

/// The store the page keeps in IndexedDB (the page mounts it and writes it back).
constexpr const char* kSavedStore = "/save/save.db";
/// A machine's run starts from no saved state, as the headless run with a fresh --save.
constexpr const char* kScratchStore = "/tmp/save.db";
/// Longest time one browser frame spends on a fixed run's frames, ms: the page stays alive.
constexpr double kFixedBudgetMs = 30.0;

struct WebRun {
    host::HostOptions options;
    host::InputScript script;
    host::HostApp app;
    eng::WebWindow* window = nullptr;
    host::FixedRun* fixed = nullptr;  // a machine's run of fixed frames, or null
    eng::WebAudioBackend* audio = nullptr;  // owned by the audio engine; null when silent
    eng::WebGamepads gamepads;  // read once a frame of normal play (a machine's run takes no input)
    bool finished = false;
    bool hidden = false;  // the tab was hidden at the last frame
    unsigned long savedCommits = 0;  // the store's commits the page was last asked to keep
};

/// Asks the page for a copy of the saved state in IndexedDB (index.html; none in a
/// machine's run on a scratch store, which has no Module.saveSoon).
void askPageToSave() {
    EM_ASM({
        if (Module.saveSoon) Module.saveSoon();
    });
}

/// After a frame that committed to the store, the page copies it to IndexedDB.
void keepSavedState(WebRun& run) {
    const eng::KeyValueStore& store = eng::KeyValueStore::getInstance();
    if (store.getCommitCount() == run.savedCommits || store.isInBatch()) return;
    run.savedCommits = store.getCommitCount();
    askPageToSave();
}

WebRun* g_run = nullptr;

void frame() {
    WebRun& run = *g_run;
    run.window->pollSize();
    if (run.fixed) {
        if (run.finished) return;
        const double start = emscripten_get_now();
        while (run.fixed->framesRun() < run.options.frames && emscripten_get_now() - start < kFixedBudgetMs)
            run.fixed->frame();
        keepSavedState(run);  // a run on the saved state (?persist=1) keeps it as play does
        if (run.fixed->framesRun() >= run.options.frames) {
            run.finished = true;
            // The run's counting ends with finish(); the sound's line comes before the summary
            // all the same, as the browser check reads the console up to the summary line.
            const std::string summary = run.fixed->finish();
            if (run.audio) std::printf("web: %s\n", run.audio->describe().c_str());
            std::printf("%s\n", summary.c_str());
            std::fflush(stdout);
            // A run on the saved state copies it to IndexedDB once more after its summary,
            // and the page says when that copy is done (the browser check waits for it).
            askPageToSave();
            emscripten_cancel_main_loop();
        }
        return;
    }
    if (run.window->isHidden() != run.hidden) {  // the sound stops with a hidden tab
        run.hidden = run.window->isHidden();
        if (run.hidden)
            eng::AudioEngine::getInstance().pauseAll();
        else
            eng::AudioEngine::getInstance().resumeAll();
    }
    if (run.hidden) return;  // a hidden tab is a game in the background
    run.gamepads.poll();
    eng::Director::getInstance()->mainLoop(run.window->frameDelta());
    keepSavedState(run);
}

}  // namespace

int main(int argc, char** argv) {
    g_run = new WebRun();  // lives as long as the page
    WebRun& run = *g_run;
    std::string error;
    if (!run.options.parse(argc, argv, error)) {
        std::fprintf(stderr, "rubblerun: %s\n", error.c_str());
        return host::EXIT_BAD_FLAGS;
    }
    std::string logProblem;
    eng::setLogLevel(run.options.logLevel(nullptr, logProblem));
    if (!run.options.hasSeed) {
        run.options.seed = (long)std::time(nullptr);
        run.options.hasSeed = true;
    }
    const bool fixedFrames = run.options.frames >= 0;
    if (run.options.savePath.empty()) run.options.savePath = fixedFrames ? kScratchStore : kSavedStore;
    host::prepareEnvironment(run.options);

    run.window = eng::WebWindow::create();
    run.window->retain();
    if (!run.window->open("#canvas", "Rubble Run")) return host::EXIT_NO_DISPLAY;
    run.window->attachToDirector();
    // Web Audio when the browser has it (before the game preloads its sounds); the silent
    // back-end otherwise.
    if (std::unique_ptr<eng::WebAudioBackend> audio = eng::WebAudioBackend::create()) {
        run.audio = audio.get();
        eng::AudioEngine::getInstance().setBackend(std::move(audio));
    }
    run.app.initGLContextAttrs();
    if (!run.app.applicationDidFinishLaunching()) return host::EXIT_FAILED;
    if (fixedFrames) {
        run.window->setIgnoreInput(true);  // the scripted player and the input file play alone
        run.fixed = new host::FixedRun(run.options, run.script, nullptr);
    }
    emscripten_set_main_loop(frame, 0, 0);
    return host::EXIT_OK;
}
