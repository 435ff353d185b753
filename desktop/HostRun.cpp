/*
 * Applies the command line to the process, delivers a run's inputs and plays runs of a fixed
 * number of frames. runHeadless() opens the recorder, launches the application or the skeleton
 * viewer, then steps a FixedRun and prints its summary as JSON. In each frame RunInputs dispatches
 * the script's due inputs and the autoplayer's, the director advances by the frame time they
 * yield, and a FrameSample measures that step. Allocation counting is one switch shared by all of
 * this, so code that turns it off for bookkeeping has to put the earlier value back.
 */
#include "HostRun.h"

#include <chrono>
#include <cstdio>

#include "AllocCounter.h"
#include "AllocTrace.h"
#include "RunSummary.h"
#include "SkeletonViewer.h"
#include "WorldTrace.h"
#include "app/Director.h"
#include "app/Game.h"
#include "app/RandomSeed.h"
#include "app/RunStats.h"
#include "base/Log.h"
#include "effects/ReducedFlash.h"
#include "input/EventDispatcher.h"
#include "io/FileUtils.h"
#include "io/KeyValueStore.h"
#include "platform/desktop/DesktopAdsBackend.h"
#include "player/Player.h"
#include "ui/GameOver.h"
#include "ui/PauseLayer.h"
#include "ui/TitleLayer.h"
#include "vehicles/Vehicle.h"

#ifndef RR_SOURCE_ASSETS
#define RR_SOURCE_ASSETS "assets"
#endif
#ifndef RR_GENERATED_ASSETS
#define RR_GENERATED_ASSETS "build/assets"
#endif

namespace host {

namespace {

/// Whether a menu is over the game: the pause screen, the leave confirmation, the title's
/// character row.
bool isMenuOpen(Game* game) {
    if (!game) return false;
    if (game->getPauseLayer() && game->getPauseLayer()->isDisplayed()) return true;
    if (game->getLeaveConfirmation()) return true;
    return game->getTitleLayer() && game->getTitleLayer()->isCharacterLayerOpen();
}

// Used both to open the store and to fill the recording's header, so the header names the file the
// run really uses.
std::string savePathOf(const HostOptions& options) {
    return options.savePath.empty() ? eng::KeyValueStore::defaultPath() : options.savePath;
}

}  // namespace

// An --assets folder goes ahead of the two built-in ones, which stay on the list behind it.
void setAssetSearchPath(const HostOptions& options) {
    std::vector<std::string> paths;
    if (!options.assetsDir.empty()) paths.push_back(options.assetsDir);
    paths.push_back(RR_GENERATED_ASSETS);
    paths.push_back(RR_SOURCE_ASSETS);
    eng::FileUtils::getInstance().setSearchPaths(paths);
}

// Sets process-wide state. runHeadless() does not call this, so its caller has to do it first.
void prepareEnvironment(const HostOptions& options) {
    setAssetSearchPath(options);

    eng::KeyValueStore::getInstance().open(savePathOf(options));

    if (options.hasSeed) setRandomSeedOverride(options.seed);
    Game::setDevKeysEnabled(options.devKeys);
    Player::setWeaponOverride(options.weapon);
    Player::setVehicleOverride(options.vehicle);
    // For this process only: the stored choice is left as it is.
    ReducedFlash::setForced(options.reducedFlash);
    DesktopAdsBackend::setFakeVideos(options.fakeAds);
}

// Without --input this succeeds and leaves the script as it was. On failure the reason is already
// on stderr, so the caller only has to stop.
bool loadInputScript(const HostOptions& options, InputScript& script) {
    if (options.inputFile.empty()) return true;
    std::string text;
    const eng::FileUtils::ReadResult read = eng::FileUtils::readFile(options.inputFile, text, kMaxInputFileBytes);
    if (!read) {
        // This text stands for each failure other than the two statuses tested below. The size is
        // spelled out in the message there, so it has to change together with kMaxInputFileBytes.
        const char* why = "cannot be read (a folder, no permission or an I/O error)";
        if (read.status == eng::FileUtils::ReadStatus::MISSING) why = "no such file";
        if (read.status == eng::FileUtils::ReadStatus::TOO_LARGE) why = "larger than 64 MiB, the most an input file may hold";
        std::fprintf(stderr, "rubblerun: cannot read input file %s: %s\n", options.inputFile.c_str(), why);
        return false;
    }
    std::vector<std::string> errors;
    if (!script.parse(text, errors)) {
        for (const std::string& e : errors) std::fprintf(stderr, "rubblerun: %s: %s\n", options.inputFile.c_str(), e.c_str());
        return false;
    }
    return true;
}

// Without --record this succeeds with the recorder still closed; RunInputs then treats it as
// absent.
bool openRecorder(const HostOptions& options, InputRecorder& recorder) {
    if (options.recordFile.empty()) return true;
    InputRecorder::Header header;
    header.seed = options.seed;
    header.savePath = savePathOf(options);
    // Read from the game rather than from the options, so the header holds the setting in force.
    // prepareEnvironment() must have run by then.
    header.devKeys = Game::areDevKeysEnabled();
    header.autoplay = options.autoplay;
    header.weapon = options.weapon;
    header.vehicle = Vehicle::typeName(options.vehicle);
    header.reducedFlash = options.reducedFlash;
    std::string error;
    if (!recorder.open(options.recordFile, header, error)) {
        std::fprintf(stderr, "rubblerun: %s\n", error.c_str());
        return false;
    }
    return true;
}

// --- the application object --------------------------------------------------------------------

void HostApp::applicationDidEnterBackground() {
    // Noted before the base class handles the switch, so the recording has it ahead of anything
    // that handling sets off.
    if (recorder_) recorder_->noteApp(true);
    AppDelegate::applicationDidEnterBackground();
}

void HostApp::applicationWillEnterForeground() {
    if (recorder_) recorder_->noteApp(false);
    AppDelegate::applicationWillEnterForeground();
}

// --- inputs of a run ---------------------------------------------------------------------------

namespace {

// "escape" arrives as the BACK key. A name outside this list becomes NONE, which apply() still
// dispatches.
eng::KeyCode keyFor(const std::string& name) {
    if (name == "shift") return eng::KeyCode::SHIFT_LEFT;
    if (name == "space") return eng::KeyCode::SPACE;
    if (name == "escape") return eng::KeyCode::BACK;
    if (name == "c") return eng::KeyCode::C;
    if (name == "d") return eng::KeyCode::D;
    if (name == "k") return eng::KeyCode::K;
    return eng::KeyCode::NONE;
}

eng::EventDispatcher* dispatcher() { return eng::Director::getInstance()->getEventDispatcher(); }

}  // namespace

// A recorder that is not open is stored as null, so the other methods need only test the pointer.
// The observer stays registered for the life of this object.
RunInputs::RunInputs(const HostOptions& options, const InputScript& script, InputRecorder* recorder)
    : script_(script), recorder_(recorder && recorder->isOpen() ? recorder : nullptr), autoplay_(options.autoplay) {
    if (recorder_) dispatcher()->setInputObserver(recorder_);
}

RunInputs::~RunInputs() {
    // The dispatcher must not keep a pointer to a recorder that may be destroyed next. In
    // runHeadless() the recorder is declared before the run, so it is still alive here.
    if (recorder_) dispatcher()->setInputObserver(nullptr);
}

// Must come before feed(), which compares the script's frame numbers with the one stored here.
void RunInputs::beginFrame(int frame) {
    frame_ = frame;
    if (recorder_) recorder_->setFrame(frame);
}

void RunInputs::apply(const ScriptedInput& in) {
    switch (in.kind) {
        case ScriptedInput::Kind::KEY:
            dispatcher()->dispatchKey(keyFor(in.key), in.phase == ScriptedInput::Phase::DOWN);
            break;
        case ScriptedInput::Kind::TOUCH: {
            const eng::Vec2 p(in.x, in.y);
            switch (in.phase) {
                case ScriptedInput::Phase::BEGAN: dispatcher()->handleTouchBegin(in.touchId, p); break;
                case ScriptedInput::Phase::MOVED: dispatcher()->handleTouchMove(in.touchId, p); break;
                case ScriptedInput::Phase::CANCELLED: dispatcher()->handleTouchesCancel(1, &in.touchId, &p); break;
                // A touch phase not named above, not just an explicit end, lifts the finger.
                default: dispatcher()->handleTouchEnd(in.touchId, p); break;
            }
            break;
        }
        case ScriptedInput::Kind::FRAME_TIME:
            // Nothing here clears the flag, so a frame time holds until the script gives another:
            // 0.05 set at frame 10 also applies to frames 11, 12 and on.
            hasScriptFrameTime_ = true;
            scriptFrameTime_ = in.frameTime;
            break;
        case ScriptedInput::Kind::APP:
            // Goes through the application object's own entry points, the ones HostApp overrides
            // to note the switch in the recording.
            if (eng::Application* app = eng::Application::getInstance()) {
                if (in.phase == ScriptedInput::Phase::BACKGROUND) app->applicationDidEnterBackground();
                else app->applicationWillEnterForeground();
            }
            break;
        case ScriptedInput::Kind::PAD:
            // Controller inputs reuse the touch fields: touchId is the controller's id, key the
            // name of the axis or button, and x the axis value.
            switch (in.phase) {
                case ScriptedInput::Phase::ADDED: dispatcher()->dispatchControllerConnected(in.touchId); break;
                case ScriptedInput::Phase::REMOVED: dispatcher()->dispatchControllerDisconnected(in.touchId); break;
                case ScriptedInput::Phase::AXIS:
                    dispatcher()->dispatchControllerAxis(in.touchId, eng::controllerAxisFromName(in.key.c_str()), in.x);
                    break;
                default:
                    dispatcher()->dispatchControllerButton(in.touchId, eng::controllerButtonFromName(in.key.c_str()),
                                                           in.phase == ScriptedInput::Phase::DOWN);
                    break;
            }
            break;
    }
}

// The cursor only moves forward and stops at the first input of a later frame, so the script must
// be in frame order. With inputs at frames 3, 3 and 7, frame 3 delivers two and the third waits.
// Testing with <= also delivers inputs whose frame was passed over.
float RunInputs::feed(float defaultDt) {
    while (next_ < script_.inputs.size() && script_.inputs[next_].frame <= frame_) apply(script_.inputs[next_++]);
    if (autoplay_) autoplayer_.step(frame_);
    const float dt = hasScriptFrameTime_ ? scriptFrameTime_ : defaultDt;
    // Records the time actually used, whether it came from the script or the caller.
    if (recorder_) recorder_->noteFrameTime(dt);
    return dt;
}

void RunInputs::endFrame() {
    if (recorder_) recorder_->endFrame();
}

// --- the run summary's frame times --------------------------------------------------------------

FrameSample::FrameSample(const Game* game)
    : state_(game ? game->getState() : -1),
      physicsMs_(RunStats::get().physicsMsTotal),
      physicsSteps_(RunStats::get().physicsSteps),
      start_(std::chrono::steady_clock::now()) {}

// The constructor stored the running totals, so the differences belong to this frame: 400 physics
// steps before and 402 now give 2. The frame is booked under the state it began in, or -1 when
// there was no game.
void FrameSample::end(RunSummary& summary) const {
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
    const RunStats& stats = RunStats::get();
    summary.noteFrame(state_, ms, stats.physicsMsTotal - physicsMs_, stats.physicsSteps - physicsSteps_);
}

// --- a run of fixed frames ------------------------------------------------------------------------

namespace {
// Game time per frame, independent of how long the frame takes to compute.
constexpr float FRAME_TIME = 1.f / 60.f;
// Steady play starts after the gameplay scene's first frames: pools warm, sheets loaded.
constexpr int WARM_UP_FRAMES = 120;
}  // namespace

// options.frames must not be negative here, since the cast would turn -1 into an enormous
// reservation. parse() ensures this for headless runs.
FixedRun::FixedRun(const HostOptions& options, const InputScript& script, InputRecorder* recorder)
    : inputs_(options, script, recorder), recorder_(recorder), trace_(options.trace) {
    summary_.frames = options.frames;
    summary_.seed = options.seed;
    summary_.reserve((size_t)options.frames);
    summary_.noteState("none");
}

// Plays one frame: inputs first, then the director's step, then the bookkeeping. The game pointer
// is fetched again after the inputs and after the step, because either may replace the game or
// change its state.
void FixedRun::frame() {
    eng::Director* director = eng::Director::getInstance();
    RunSummary& summary = summary_;
    // Counted up at once, so after N calls frame_ is N, the number finish() reports.
    const int frame = frame_++;
    // Counting covers the frame alone: what a host does between frames (the page's canvas
    // sizing, its end-of-run lines) is no frame of play.
    setAllocCounting(countPlay_);
    traceFrameStart();
    inputs_.beginFrame(frame);
    Game* before = Game::current();
    // Kept so that the restores below return to this value and not simply to true, which would
    // start counting during warm-up.
    const bool counting = isAllocCounting();
    const bool menuBefore = isMenuOpen(before);
    const uint64_t allocsBefore = allocCount();
    // The game-over screen's buttons lead back to the title, which builds its
    // screen again: bookkeeping between runs, not steady play.
    const bool inGameOver = before && before->getState() == Game::GAME_STATE_GAME_OVER;
    if (inGameOver) setAllocCounting(false);
    const float dt = inputs_.feed(FRAME_TIME);
    if (inGameOver) setAllocCounting(counting);

    // The game over's frames are bookkeeping between runs, not steady play: the first
    // saves the run and builds the screen, the next ones pay claimed missions, replace
    // them, and open and play the gift's reward scene.
    before = Game::current();
    // Asked again because the inputs just delivered may have ended the run or left the game-over
    // screen.
    const bool gameOverStarts = before && before->getState() == Game::GAME_STATE_GAME_OVER;
    if (gameOverStarts) setAllocCounting(false);
    // Created after the inputs, so the measured time covers the director's step alone.
    FrameSample sample(before);
    director->mainLoop(dt);
    if (gameOverStarts) setAllocCounting(counting);
    sample.end(summary);
    inputs_.endFrame();
    if (trace_) {
        const bool was = isAllocCounting();
        setAllocCounting(false);  // a debugging aid, not play
        printWorldTrace(frame);
        setAllocCounting(was);
    }
    // Looks at both ends of the frame, so the frame that opens a menu and the one that closes it
    // are left out as well. If the counter went from 500 to 512, those 12 go to menuAllocs_ and
    // finish() subtracts them.
    if (menuBefore || isMenuOpen(Game::current())) {
        menuAllocs_ += allocCount() - allocsBefore;
        traceFrameDiscard();
    }

    if (Game* game = Game::current()) {
        if (game->isRunning()) {
            summary.scene = "game";
            ++gameFrames_;
            // Only frames with a running game count towards the warm-up. The new value is read at
            // the top of the next call: a game running from frame 30 reaches 120 at frame 149, and
            // counting starts with frame 150.
            if (gameFrames_ == WARM_UP_FRAMES) countPlay_ = true;
        }
        const char* name = stateName(game->getState());
        // Only a change of state is noted, not each frame spent in it.
        if (summary.state != name) {
            const bool was = isAllocCounting();
            setAllocCounting(false);  // the summary's own bookkeeping is not play
            summary.noteState(name);
            setAllocCounting(was);
        }
    }
    setAllocCounting(false);
}

// Call once after the last frame: it closes the recording and completes the summary.
std::string FixedRun::finish() {
    eng::Director* director = eng::Director::getInstance();
    setAllocCounting(false);
    printAllocTrace();  // a build with RR_ALLOC_TRACE only
    eng::flushRepeatedLogs();
    if (recorder_) recorder_->close(frame_);
    // Replaces the planned number from the constructor with the frames really played, which differ
    // if the host stops early.
    summary_.frames = frame_;
    summary_.allocsInPlay = (long long)(allocCount() - menuAllocs_);
    // Draw calls and quads describe the last frame only; they are not totals of the run.
    summary_.drawCalls = director->getLastFrameStats().drawCalls;
    summary_.quads = director->getLastFrameStats().quads;
    return summary_.toJson();
}

// --- the headless run ----------------------------------------------------------------------------

int runHeadless(const HostOptions& options, const InputScript& script) {
    eng::Director* director = eng::Director::getInstance();
    // Put in place before the application launches, so the director already has a view that needs
    // no window.
    director->setOpenGLView(eng::NullGLView::create("My Game"));

    InputRecorder recorder;
    // Opened before the application exists, so a recording that cannot be opened ends the run
    // before anything is launched.
    if (!openRecorder(options, recorder)) return EXIT_BAD_FLAGS;
    HostApp app;
    app.setRecorder(&recorder);
    app.initGLContextAttrs();
    // The viewer takes the place of the application's normal launch; the frame loop below is the
    // same for both.
    if (!options.viewerSkeleton.empty()) {
        std::string error;
        if (!startSkeletonViewer(options, error)) {
            std::fprintf(stderr, "rubblerun: %s\n", error.c_str());
            return EXIT_FAILED;
        }
    } else if (!app.applicationDidFinishLaunching()) {
        return EXIT_FAILED;
    }

    FixedRun run(options, script, &recorder);
    // With --frames 0 the loop is skipped and a summary is still printed.
    for (int frame = 0; frame < options.frames; ++frame) run.frame();
    std::printf("%s\n", run.finish().c_str());
    std::fflush(stdout);
    return EXIT_OK;
}

}  // namespace host
