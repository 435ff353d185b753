#pragma once
// Game controllers (gamepads) as the engine reports them: the buttons and axes
// of the common layout (an Xbox-style pad: A at the bottom of the four face
// buttons, B on the right, X on the left, Y at the top). Hosts map their own
// devices onto these and inject them through EventDispatcher::dispatchController*.
// Each controller has an id the host chooses (the desktop uses SDL's instance
// id), stable from its connection to its disconnection.
namespace eng {

enum class ControllerButton {
    A,
    B,
    X,
    Y,
    BACK,
    GUIDE,
    START,
    LEFT_STICK,
    RIGHT_STICK,
    LEFT_SHOULDER,
    RIGHT_SHOULDER,
    DPAD_UP,
    DPAD_DOWN,
    DPAD_LEFT,
    DPAD_RIGHT,
    COUNT,
};

/// Stick axes run from -1 to 1 with x to the right and y UP (as the design
/// coordinates); triggers run from 0 (released) to 1 (pulled all the way).
enum class ControllerAxis {
    LEFT_X,
    LEFT_Y,
    RIGHT_X,
    RIGHT_Y,
    TRIGGER_LEFT,
    TRIGGER_RIGHT,
    COUNT,
};

/// Lower-case names ("a", "start", "right_shoulder"; "left_x", "trigger_right"),
/// as input files write them; "unknown" out of range.
const char* controllerButtonName(ControllerButton button);
const char* controllerAxisName(ControllerAxis axis);
/// The button or axis of a name (case-insensitive); COUNT when there is none.
ControllerButton controllerButtonFromName(const char* name);
ControllerAxis controllerAxisFromName(const char* name);

}  // namespace eng
