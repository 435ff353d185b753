#pragma once
// The pieces of a run shared by the headless and the windowed host.
#include <chrono>
#include <cstddef>
#include <string>

#include "Autoplay.h"
#include "HostOptions.h"
#include "InputRecorder.h"
#include "InputScript.h"
#include "RunSummary.h"
#include "app/AppDelegate.h"

class Game;

namespace host {

/// Exit codes of the host.
constexpr int EXIT_OK = 0;
constexpr int EXIT_FAILED = 1;     ///< the game or the viewer could not start, a screenshot failed
constexpr int EXIT_BAD_FLAGS = 2;  ///< bad flags, or a file they name cannot be used
constexpr int EXIT_NO_DISPLAY = 3; ///< a windowed run could not open a window

/// Largest input file read, bytes: a recorded hour of windowed play with a
/// finger on the screen is a few megabytes.
constexpr size_t kMaxInputFileBytes = 64u << 20;

/// Search path (--assets first, then generated, then hand-written assets), save store, seed, developer keys.
void prepareEnvironment(const HostOptions& options);
/// The search path alone.
void setAssetSearchPath(const HostOptions& options);

/// Reads (at most kMaxInputFileBytes: /dev/zero never ends) and parses --input; false, with one
/// message printed, when the file is missing, unreadable or too large, or a message per bad line.
bool loadInputScript(const HostOptions& options, InputScript& script);
/// Opens --record when given; false (message printed) when the file cannot be written.
bool openRecorder(const HostOptions& options, InputRecorder& recorder);

/// The application object of a host run: the game's, and the window going to
/// the background and back is written to the recorder.
class HostApp : public AppDelegate {
public:
    void setRecorder(InputRecorder* recorder) { recorder_ = recorder; }
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    InputRecorder* recorder_ = nullptr;
};

/// What feeds a run's frames: the input file, the scripted player, and the
/// recorder that sees every input (the window's too) at the event dispatcher.
class RunInputs {
public:
    /// `recorder` may be null or closed; it is installed at the event dispatcher until destruction.
    RunInputs(const HostOptions& options, const InputScript& script, InputRecorder* recorder);
    ~RunInputs();
    RunInputs(const RunInputs&) = delete;
    RunInputs& operator=(const RunInputs&) = delete;

    /// Frame `frame` starts: inputs from now on belong to it (call before the window's events).
    void beginFrame(int frame);
    /// Feeds the frame's inputs from the file, then the scripted player's; returns the frame
    /// time to run it with: the one the input file set last, else `defaultDt` (seconds).
    float feed(float defaultDt);
    /// The frame has run.
    void endFrame();

private:
    void apply(const ScriptedInput& in);

    const InputScript& script_;
    InputRecorder* recorder_;
    bool autoplay_;
    Autoplay autoplayer_;
    size_t next_ = 0;
    int frame_ = 0;
    bool hasScriptFrameTime_ = false;
    float scriptFrameTime_ = 0.f;
};

struct RunSummary;

/// Times one frame for the run summary: made just before the frame runs (with the game
/// as it is then, null before the gameplay scene), ended just after.
class FrameSample {
public:
    explicit FrameSample(const Game* game);
    /// Notes the frame in the state it started in, with its update and world-step times.
    void end(RunSummary& summary) const;

private:
    int state_;
    double physicsMs_;
    int physicsSteps_;
    std::chrono::steady_clock::time_point start_;
};

/// The frames of a run of fixed 1/60 s frames, whatever draws them (the null back-end, a
/// browser's canvas): feeds the inputs, runs the director, counts the heap allocations of
/// steady play and fills the run summary. The game must have been launched.
class FixedRun {
public:
    FixedRun(const HostOptions& options, const InputScript& script, InputRecorder* recorder);
    /// Runs the next frame.
    void frame();
    int framesRun() const { return frame_; }
    /// Ends the run (allocation counting off, the recorder closed): the summary's JSON line.
    std::string finish();

private:
    RunSummary summary_;
    RunInputs inputs_;
    InputRecorder* recorder_;
    int frame_ = 0;
    int gameFrames_ = 0;
    // Steady play has started: the frames from now on count their allocations.
    bool countPlay_ = false;
    bool trace_ = false;  // --trace: the world's fingerprint after each frame
    // Allocations of frames that open, show or close a menu over the game.
    uint64_t menuAllocs_ = 0;
};

/// Headless run on the null back-end; returns the exit code.
int runHeadless(const HostOptions& options, const InputScript& script);
/// Windowed run on the gl back-end; returns the exit code.
int runWindowed(const HostOptions& options, const InputScript& script);

}  // namespace host
