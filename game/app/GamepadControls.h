#pragma once
// A game controller plays the game: it is what a desktop player holding a pad
// expects, on top of the touches and keys (which keep working beside it).
//
//   A                      jump (held: the jump goes on; released: it ends)
//   right stick            aim and fire along the stick, like an aiming finger
//   X, RB or right trigger fire: along the left stick when it is pushed, else
//                          straight ahead
//   Start                  pause the run / resume it; on the title: play
//   B or Back              the back key (Escape)
//
// The pad that plays is the last one that pressed a button (the first one
// plugged in until then). When that pad goes away during a run, the run pauses,
// as when the window loses the focus; held jump and fire are let go.
//
// Game owns one as a child node and calls updateRun in each frame of play that
// is not frozen (the pause screen, the leave confirmation, a hit stop), so the
// pad fires only when the run moves. Nothing here allocates once created.
#include "2d/Node.h"
#include "input/Controller.h"

class Game;

namespace eng {
class EventListenerController;
}

class GamepadControls : public eng::Node {
public:
    /// Stick deflections below this (0 .. 1) count as centred: pads rest a little off centre.
    static constexpr float STICK_DEAD_ZONE = 0.3f;
    /// The right trigger fires past this pull (0 .. 1).
    static constexpr float TRIGGER_FIRE = 0.5f;
    /// Distance from the hero's gun of the point aimed at, design units.
    static constexpr float AIM_DISTANCE = 150.f;
    /// Most pads tracked at once.
    static constexpr int MAX_PADS = 8;

    static GamepadControls* create(Game* game);
    explicit GamepadControls(Game* game) : game_(game) {}
    bool init() override;
    void onExit() override;

    /// One frame of play: fires while the pad holds fire or aims with the right stick.
    void updateRun();

    // Pad input (the controller listener calls these; tests may too).
    void onConnected(int id);
    void onDisconnected(int id);
    void onButton(int id, eng::ControllerButton button, bool pressed);
    void onAxis(int id, eng::ControllerAxis axis, float value);

    /// The pad that plays, or -1.
    int getActivePad() const { return active_; }
    int getConnectedCount() const { return connectedCount_; }
    /// True when this frame of play would fire.
    bool isFiring() const;
    /// Frames in which the pad fired, and the world point of the latest such shot.
    int getShots() const { return shots_; }
    const eng::Vec2& getLastTarget() const { return lastTarget_; }

private:
    /// The stick (x, y up) when pushed past the dead zone, else (0, 0).
    eng::Vec2 stick(eng::ControllerAxis x, eng::ControllerAxis y) const;
    /// The pause screen or the leave confirmation holds the run.
    bool isRunPaused() const;
    /// Lets go of a held jump and fire and centres the sticks.
    void releaseAll();
    void backKey(bool pressed);
    /// A and Start on the title: the tap that starts the run.
    void playFromTitle();

    Game* game_;
    eng::EventListenerController* listener_ = nullptr;
    int pads_[MAX_PADS] = {};
    int connectedCount_ = 0;
    int active_ = -1;
    float axes_[(int)eng::ControllerAxis::COUNT] = {};
    bool fireHeld_[3] = {};  ///< X, RB, and the right trigger past TRIGGER_FIRE
    bool jumpHeld_ = false;
    bool crosshairShown_ = false;
    int shots_ = 0;
    eng::Vec2 lastTarget_;
};
