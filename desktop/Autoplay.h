#pragma once
// A scripted player for unattended runs: it taps Play once the title is ready,
// jumps when a hole or a wall lies just ahead of the hero and holds fire.
// It only presses what a person could press; it never touches the game's rules.

namespace host {

class Autoplay {
public:
    /// Called once per frame before the frame runs.
    void step(int frame);

private:
    bool tapped_ = false;
    bool jumpHeld_ = false;
    int jumpFrames_ = 0;
};

}  // namespace host
