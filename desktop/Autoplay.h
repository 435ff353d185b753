#pragma once
// A scripted player for unattended runs: it taps Play once the title is ready,
// jumps when a hole or a wall lies just ahead of the hero (it reads the chunk
// grids under the camera) and holds fire. It only presses what a person could
// press; it never touches the game's rules.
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

    /// Called once per frame before the frame runs.
    void step(int frame);

    /// What the grids say about the ground ahead of the hero at `heroPos` (world units).
    enum class Ahead { CLEAR, HOLE, WALL };
    static Ahead lookAhead(Game& game, const eng::Vec2& heroPos);

private:
    void pressJump();
    void releaseJump();

    int lastTap_ = -1000;
    int jumpHeldFor_ = 0;
    bool jumpHeld_ = false;
    bool firing_ = false;
    int cooldown_ = 0;
};

}  // namespace host
