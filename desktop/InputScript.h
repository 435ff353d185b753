#pragma once
// Timed inputs for repeatable runs, read from a text file, one per line:
//   FRAME key down|up NAME          NAME: shift, space, escape, c, d, k
//   FRAME touch began|moved|ended ID X Y   (design units, origin lower left)
// '#' starts a comment; blank lines are skipped. Frames count from 0.
#include <string>
#include <vector>

namespace host {

struct ScriptedInput {
    enum class Kind { KEY, TOUCH };
    enum class Phase { DOWN, UP, BEGAN, MOVED, ENDED };
    int frame = 0;
    Kind kind = Kind::KEY;
    Phase phase = Phase::DOWN;
    std::string key;  ///< for keys
    int touchId = 0;
    float x = 0.f, y = 0.f;
};

struct InputScript {
    std::vector<ScriptedInput> inputs;  ///< sorted by frame, file order kept within a frame
    bool pressesDevKeys = false;        ///< C or K is pressed somewhere

    /// Parses `text`; on failure returns false and appends "line N: why" messages to `errors`.
    bool parse(const std::string& text, std::vector<std::string>& errors);
};

}  // namespace host
