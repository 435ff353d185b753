#pragma once
// Timed inputs for repeatable runs, read from a text file, one per line:
//   FRAME key down|up NAME                          NAME: shift, space, escape, c, d, k
//   FRAME touch began|moved|ended|cancelled ID X Y  ID 0-31; X Y design units, origin lower left
//   FRAME dt SECONDS                                frame time from FRAME on (default 1/60 s)
//   FRAME app background|foreground                 the window lost / got back the focus
// '#' starts a comment; blank lines are skipped. Frames count from 0; the
// inputs of a frame are fed before it runs, in file order. A recorded run
// (--record) is written in this format.
#include <cstddef>
#include <string>
#include <vector>

namespace host {

struct ScriptedInput {
    enum class Kind { KEY, TOUCH, FRAME_TIME, APP };
    enum class Phase { DOWN, UP, BEGAN, MOVED, ENDED, CANCELLED, BACKGROUND, FOREGROUND };
    int frame = 0;
    Kind kind = Kind::KEY;
    Phase phase = Phase::DOWN;
    std::string key;  ///< for keys
    int touchId = 0;
    float x = 0.f, y = 0.f;
    float frameTime = 0.f;  ///< seconds, for FRAME_TIME
};

struct InputScript {
    /// Highest touch id a script may use.
    static constexpr int kMaxTouchId = 31;
    /// Longest frame time a script may ask for, seconds.
    static constexpr float kMaxFrameTime = 1.f;

    std::vector<ScriptedInput> inputs;  ///< sorted by frame, file order kept within a frame
    bool pressesDevKeys = false;        ///< C or K is pressed somewhere

    /// Parses `text`; on failure returns false and appends "line N: why" messages to `errors`.
    bool parse(const std::string& text, std::vector<std::string>& errors);

    /// One input as a line of the file (without newline) into `out` (of `size` bytes);
    /// the length written. Floats are written so that they read back to the same value.
    static int format(const ScriptedInput& in, char* out, size_t size);
};

}  // namespace host
