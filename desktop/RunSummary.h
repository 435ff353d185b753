#pragma once
// The one line of JSON a run prints at exit (headless, and windowed too).
//
// Times are split by the game's state the frame ran in: "update_ms_*" and
// "physics_ms_mean" are the frames of play; the title's and the game over's
// frames have their own fields; the intro's frames count towards "startup_ms"
// only, the time from the process start to the end of the title's first frame.
#include <string>
#include <vector>

namespace host {

/// The times of the frames of one state, milliseconds.
struct StateTimes {
    std::vector<double> updateMs;  ///< one entry per frame (reserved up front)
    double physicsMs = 0.0;        ///< world steps of these frames in all
    int physicsSteps = 0;

    double updateMean() const;
    double updateP99() const;
    /// Per world step.
    double physicsMean() const;
};

struct RunSummary {
    int frames = 0;
    long seed = 0;
    std::string scene = "intro";  ///< "intro" | "game"
    std::string state = "none";   ///< "none" | "title" | "playing" | "game_over"
    std::vector<std::string> statesSeen;
    StateTimes play, title, gameOver;
    double startupMs = -1.0;  ///< until the end of the title's first frame; -1 while not reached
    /// Windowed runs: the time between frames as the window measured it, one entry per frame.
    std::vector<double> frameMs;
    /// Heap allocations during steady play; -1 where they are not counted (a windowed run).
    long long allocsInPlay = 0;
    int drawCalls = 0;  ///< of the last frame
    int quads = 0;

    /// Room for `n` frames in every list, so that sampling a frame never allocates.
    void reserve(size_t n);
    void noteState(const std::string& s);
    /// One frame: the game's state it ran in (Game::GAME_STATE_*, -1 before the game scene),
    /// its update time and the time and count of its world steps.
    void noteFrame(int gameState, double updateMs, double physicsMs, int physicsSteps);
    std::string toJson() const;
};

/// Milliseconds since the process started (taken when the host's code was loaded).
double msSinceProcessStart();

const char* stateName(int gameState);

}  // namespace host
