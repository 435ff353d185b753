#pragma once
// Timed inputs for repeatable runs, read from a text file, one per line:
//   FRAME key down|up NAME                          NAME: shift, space, escape, c, d, k
//   FRAME touch began|moved|ended|cancelled ID X Y  ID 0-31; X Y design units, origin lower left
//   FRAME dt SECONDS                                frame time from FRAME on (default 1/60 s)
//   FRAME app background|foreground                 the window lost / got back the focus
//   FRAME pad added|removed ID                      a game controller plugged in / out
//   FRAME pad down|up ID BUTTON                     BUTTON: a, b, x, y, back, start, right_shoulder, ...
//   FRAME pad axis ID AXIS VALUE                    AXIS: left_x .. trigger_right; VALUE -1 to 1, y up
// '#' starts a comment; blank lines are skipped. Frames count from 0; the
// inputs of a frame are fed before it runs, in file order. A recorded run
// (--record) is written in this format.
#include <cstddef>
#include <string>
#include <vector>

namespace host {

struct ScriptedInput {
    enum class Kind { KEY, TOUCH, FRAME_TIME, APP, PAD };
    enum class Phase { DOWN, UP, BEGAN, MOVED, ENDED, CANCELLED, BACKGROUND, FOREGROUND, ADDED, REMOVED, AXIS };
    int frame = 0;
    Kind kind = Kind::KEY;
    Phase phase = Phase::DOWN;
    std::string key;  ///< for keys; for pads the button or axis name
    int touchId = 0;  ///< for pads, the controller's id
    float x = 0.f, y = 0.f;  ///< for a pad's axis, x is the value
    float frameTime = 0.f;  ///< seconds, for FRAME_TIME
};

struct InputScript {
    /// Highest touch id a script may use.
    static constexpr int kMaxTouchId = 31;
    /// Longest frame time a script may ask for, seconds.
    static constexpr float kMaxFrameTime = 1.f;
    /// Highest controller id a script may use (the desktop numbers pads as they come).
    static constexpr int kMaxPadId = 1000000;

    std::vector<ScriptedInput> inputs;  ///< sorted by frame, file order kept within a frame
    bool pressesDevKeys = false;        ///< C or K is pressed somewhere

    /// Parses `text`; on failure returns false and appends "line N: why" messages to `errors`.
    bool parse(const std::string& text, std::vector<std::string>& errors);

    /// One input as a line of the file (without newline) into `out` (of `size` bytes);
    /// the length written. Floats are written so that they read back to the same value.
    static int format(const ScriptedInput& in, char* out, size_t size);
};

}  // namespace host
