/*
 * Converts between the text lines of an input file and ScriptedInput values. parse splits each
 * line into words, lets the second word choose the kind, checks the remaining words for that kind
 * and finally sorts the accepted inputs by frame. A bad line is reported and skipped while reading
 * goes on, so one pass can report several mistakes, but the result is then false. format does the
 * reverse for a single input and does not check ranges, so its caller must keep to what parse
 * accepts.
 */
#include "InputScript.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "input/Controller.h"

namespace host {
namespace {

// Accepts whole numbers from 0 to 100000000, which fit an int. std::stol stops at the first
// character it cannot use, so comparing pos with the length rejects "12x"; its exceptions for
// non-numbers and overflow also become false. On failure out is left as it was.
bool parseInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    size_t pos = 0;
    try {
        long v = std::stol(s, &pos);
        if (pos != s.size() || v < 0 || v > 100000000) return false;
        out = (int)v;
        return true;
    } catch (...) {
        return false;
    }
}

/// A finite number of at most `limit` in magnitude.
bool parseFloat(const std::string& s, float& out, float limit) {
    if (s.empty()) return false;
    size_t pos = 0;
    try {
        // std::stof also reads "nan" and "inf", which is why the value must be tested for being
        // finite. The limit applies to both signs: with 1, both -1 and 1 pass and 1.5 does not.
        const float v = std::stof(s, &pos);
        if (pos != s.size() || !std::isfinite(v) || std::fabs(v) > limit) return false;
        out = v;
        return true;
    } catch (...) {
        return false;
    }
}

// The accepted key names, in lower case because parse lowers a name before looking it up.
// InputRecorder::keyName must return only names from this list.
const char* const kKeys[] = {"shift", "space", "escape", "c", "d", "k"};

/// Touches far off the screen are not something a finger does (design units).
constexpr float kMaxCoordinate = 100000.f;

// Phases that are not named here come out as "ended", so it is meant for touch inputs only.
const char* touchPhaseName(ScriptedInput::Phase p) {
    switch (p) {
        case ScriptedInput::Phase::BEGAN: return "began";
        case ScriptedInput::Phase::MOVED: return "moved";
        case ScriptedInput::Phase::CANCELLED: return "cancelled";
        default: return "ended";
    }
}

}  // namespace

// Starts from an empty list, so a script object can be parsed into again; messages are added to
// errors without clearing it. When it returns false, inputs still holds the good lines.
bool InputScript::parse(const std::string& text, std::vector<std::string>& errors) {
    inputs.clear();
    pressesDevKeys = false;
    std::istringstream lines(text);
    std::string line;
    int lineNo = 0;
    bool ok = true;
    // A file that is not an input file at all would give a message per line: the first few tell.
    constexpr int kMaxMessages = 20;
    int bad = 0;
    // Captures lineNo by reference, so the message carries the line being read. Lines past the
    // message limit are still counted in bad and still make the parse fail.
    auto fail = [&](const std::string& why) {
        if (++bad <= kMaxMessages) errors.push_back("line " + std::to_string(lineNo) + ": " + why);
        ok = false;
    };
    while (std::getline(lines, line)) {
        // Counted before comments and blank lines are skipped, so the number matches what a text
        // editor shows.
        ++lineNo;
        auto hash = line.find('#');
        // Only the part from '#' on is dropped: "12 key down c # note" is still an input, while a
        // line that is all comment leaves no words and is skipped.
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;

        // A fresh value for each line, so fields a kind does not use keep their defaults.
        ScriptedInput in;
        if (!parseInt(w[0], in.frame)) { fail("bad frame number '" + w[0] + "'"); continue; }
        if (w.size() < 2) { fail("missing 'key', 'touch', 'dt', 'app' or 'pad'"); continue; }
        if (w[1] == "key") {
            in.kind = ScriptedInput::Kind::KEY;
            if (w.size() != 4) { fail("expected: FRAME key down|up NAME"); continue; }
            if (w[2] == "down") in.phase = ScriptedInput::Phase::DOWN;
            else if (w[2] == "up") in.phase = ScriptedInput::Phase::UP;
            else { fail("key phase must be down or up, not '" + w[2] + "'"); continue; }
            std::string name = w[3];
            std::transform(name.begin(), name.end(), name.begin(),
                           [](char c) { return (char)std::tolower((unsigned char)c); });
            if (std::find(std::begin(kKeys), std::end(kKeys), name) == std::end(kKeys)) {
                fail("unknown key '" + w[3] + "' (shift, space, escape, c, d, k)");
                continue;
            }
            in.key = name;
            // Set for down and up lines alike, as the phase is not looked at here.
            if (name == "c" || name == "k") pressesDevKeys = true;
        } else if (w[1] == "touch") {
            in.kind = ScriptedInput::Kind::TOUCH;
            if (w.size() != 6) { fail("expected: FRAME touch began|moved|ended|cancelled ID X Y"); continue; }
            if (w[2] == "began") in.phase = ScriptedInput::Phase::BEGAN;
            else if (w[2] == "moved") in.phase = ScriptedInput::Phase::MOVED;
            else if (w[2] == "ended") in.phase = ScriptedInput::Phase::ENDED;
            else if (w[2] == "cancelled") in.phase = ScriptedInput::Phase::CANCELLED;
            else { fail("touch phase must be began, moved, ended or cancelled, not '" + w[2] + "'"); continue; }
            // parseInt has already ruled out negative ids, so only the upper limit is left to
            // test.
            if (!parseInt(w[3], in.touchId) || in.touchId > kMaxTouchId) {
                fail("bad touch id '" + w[3] + "' (0-" + std::to_string(kMaxTouchId) + ")");
                continue;
            }
            if (!parseFloat(w[4], in.x, kMaxCoordinate) || !parseFloat(w[5], in.y, kMaxCoordinate)) {
                fail("bad coordinates");
                continue;
            }
        } else if (w[1] == "dt") {
            in.kind = ScriptedInput::Kind::FRAME_TIME;
            if (w.size() != 3) { fail("expected: FRAME dt SECONDS"); continue; }
            // parseFloat limits only the magnitude and would let -0.5 through, hence the separate
            // test for the sign. A frame time of 0 is accepted.
            if (!parseFloat(w[2], in.frameTime, kMaxFrameTime) || in.frameTime < 0.f) {
                fail("bad frame time '" + w[2] + "' (0 to 1 s)");
                continue;
            }
        } else if (w[1] == "app") {
            in.kind = ScriptedInput::Kind::APP;
            if (w.size() != 3) { fail("expected: FRAME app background|foreground"); continue; }
            if (w[2] == "background") in.phase = ScriptedInput::Phase::BACKGROUND;
            else if (w[2] == "foreground") in.phase = ScriptedInput::Phase::FOREGROUND;
            else { fail("app event must be background or foreground, not '" + w[2] + "'"); continue; }
        } else if (w[1] == "pad") {
            in.kind = ScriptedInput::Kind::PAD;
            if (w.size() < 4) { fail("expected: FRAME pad added|removed|down|up|axis ID ..."); continue; }
            // In every pad line the id is the fourth word, so it is checked once, before the event
            // word; the size test above makes reading it valid.
            if (!parseInt(w[3], in.touchId) || in.touchId > kMaxPadId) {
                fail("bad controller id '" + w[3] + "' (0-" + std::to_string(kMaxPadId) + ")");
                continue;
            }
            if (w[2] == "added" || w[2] == "removed") {
                in.phase = w[2] == "added" ? ScriptedInput::Phase::ADDED : ScriptedInput::Phase::REMOVED;
                if (w.size() != 4) { fail("expected: FRAME pad " + w[2] + " ID"); continue; }
            } else if (w[2] == "down" || w[2] == "up") {
                in.phase = w[2] == "down" ? ScriptedInput::Phase::DOWN : ScriptedInput::Phase::UP;
                if (w.size() != 5) { fail("expected: FRAME pad " + w[2] + " ID BUTTON"); continue; }
                // COUNT is the answer for a name the engine does not know. Storing the engine's
                // own name for the button gives later readers one spelling.
                const eng::ControllerButton b = eng::controllerButtonFromName(w[4].c_str());
                if (b == eng::ControllerButton::COUNT) { fail("unknown controller button '" + w[4] + "'"); continue; }
                in.key = eng::controllerButtonName(b);
            } else if (w[2] == "axis") {
                in.phase = ScriptedInput::Phase::AXIS;
                if (w.size() != 6) { fail("expected: FRAME pad axis ID AXIS VALUE"); continue; }
                const eng::ControllerAxis a = eng::controllerAxisFromName(w[4].c_str());
                if (a == eng::ControllerAxis::COUNT) { fail("unknown controller axis '" + w[4] + "'"); continue; }
                // x carries the axis value, as a pad has no position.
                if (!parseFloat(w[5], in.x, 1.f)) { fail("bad axis value '" + w[5] + "' (-1 to 1)"); continue; }
                in.key = eng::controllerAxisName(a);
            } else {
                fail("pad event must be added, removed, down, up or axis, not '" + w[2] + "'");
                continue;
            }
        } else {
            fail("expected 'key', 'touch', 'dt', 'app' or 'pad', not '" + w[1] + "'");
            continue;
        }
        // Reached only by lines that passed every check, since each failure continues with the
        // next line.
        inputs.push_back(in);
    }
    // With 25 bad lines, errors gets 20 messages and then "5 more bad lines".
    if (bad > kMaxMessages) errors.push_back(std::to_string(bad - kMaxMessages) + " more bad lines");
    // Lines may be given in any frame order. The sort must be stable because order within a frame
    // matters: a key's down and up on frame 5 must not change places.
    std::stable_sort(inputs.begin(), inputs.end(),
                     [](const ScriptedInput& a, const ScriptedInput& b) { return a.frame < b.frame; });
    return ok;
}

// Each case writes the word order that parse expects for that kind, so a change to one needs the
// same change in the other.
int InputScript::format(const ScriptedInput& in, char* out, size_t size) {
    // %.9g: nine significant digits read back to the same float.
    int n = 0;
    switch (in.kind) {
        case ScriptedInput::Kind::KEY:
            n = std::snprintf(out, size, "%d key %s %s", in.frame, in.phase == ScriptedInput::Phase::DOWN ? "down" : "up",
                              in.key.c_str());
            break;
        case ScriptedInput::Kind::TOUCH:
            n = std::snprintf(out, size, "%d touch %s %d %.9g %.9g", in.frame, touchPhaseName(in.phase), in.touchId,
                              (double)in.x, (double)in.y);
            break;
        case ScriptedInput::Kind::FRAME_TIME:
            n = std::snprintf(out, size, "%d dt %.9g", in.frame, (double)in.frameTime);
            break;
        case ScriptedInput::Kind::APP:
            n = std::snprintf(out, size, "%d app %s", in.frame,
                              in.phase == ScriptedInput::Phase::BACKGROUND ? "background" : "foreground");
            break;
        case ScriptedInput::Kind::PAD:
            switch (in.phase) {
                case ScriptedInput::Phase::ADDED:
                    n = std::snprintf(out, size, "%d pad added %d", in.frame, in.touchId);
                    break;
                case ScriptedInput::Phase::REMOVED:
                    n = std::snprintf(out, size, "%d pad removed %d", in.frame, in.touchId);
                    break;
                case ScriptedInput::Phase::AXIS:
                    n = std::snprintf(out, size, "%d pad axis %d %s %.9g", in.frame, in.touchId, in.key.c_str(),
                                      (double)in.x);
                    break;
                // Only button events are left here, and any phase other than DOWN is written as
                // "up".
                default:
                    n = std::snprintf(out, size, "%d pad %s %d %s", in.frame,
                                      in.phase == ScriptedInput::Phase::DOWN ? "down" : "up", in.touchId, in.key.c_str());
                    break;
            }
            break;
    }
    // std::snprintf returns a negative number on error, and on truncation the length it would have
    // needed. Callers write that many bytes from the buffer, so a line needing 120 characters in a
    // buffer of 96 must report 95.
    if (n < 0) n = 0;
    if (size > 0 && (size_t)n >= size) n = (int)size - 1;
    return n;
}

}  // namespace host
