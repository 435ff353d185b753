#pragma once
// A scripted player for unattended runs: it taps Play once the title is ready,
// jumps when a hole or a wall lies just ahead of the hero (it reads the chunk
// grids under the camera) and holds fire; after a game over it taps the start
// button, so a long run plays run after run. A hero who has gone nowhere for
// STUCK_FRAMES (a wall too high to climb) is ended with the developer key K
// when the developer keys are on, as a tester would; otherwise it keeps trying. It only presses what a person
// could press, through the engine's event dispatcher (so a recorded run holds
// its inputs too); it never touches the game's rules.
#include "base/Types.h"

class Game;

namespace host {

class Autoplay {
public:
    /// Frames the jump key is held for one jump.
    static constexpr int JUMP_HOLD_FRAMES = 14;
    /// Frames between two taps on the title while it is not ready yet.
    static constexpr int TAP_INTERVAL = 20;
    /// How far ahead of the hero the ground is read, in cells.
    static constexpr int LOOK_AHEAD_CELLS = 2;
    /// Frames the game-over screen is looked at before start is tapped (it fades in over one second).
    static constexpr int GAME_OVER_WAIT_FRAMES = 90;
    /// The finger the scripted player taps with.
    static constexpr int TOUCH_ID = 9;
    /// Frames without the hero getting one cell further that count as stuck (30 s).
    static constexpr int STUCK_FRAMES = 1800;

    /// Called once per frame before the frame runs.
    void step(int frame);

    /// What the grids say about the ground ahead of the hero at `heroPos` (world units).
    enum class Ahead { CLEAR, HOLE, WALL };
    static Ahead lookAhead(Game& game, const eng::Vec2& heroPos);

private:
    void pressJump();
    void releaseJump();
    void releaseAll();
    void tap(const eng::Vec2& at);

    int lastTap_ = -1000;
    int jumpHeldFor_ = 0;
    bool jumpHeld_ = false;
    bool firing_ = false;
    int cooldown_ = 0;
    int gameOverFrames_ = 0;  ///< frames of the current game-over screen seen so far
    float bestX_ = 0.f;       ///< furthest the hero got in this run, world units
    int sinceProgress_ = 0;   ///< frames of play since the hero got further than bestX_
};

}  // namespace host
