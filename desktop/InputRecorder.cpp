/*
 * Writes a run's inputs to a text file as they arrive, so that the same run can be replayed. Once
 * open has written the header, every handler fills a ScriptedInput with the current frame number,
 * has InputScript::format turn it into text and hands that to writeLine. The frame number is
 * whatever setFrame last stored, so it must be set before the frame's inputs arrive. While no file
 * is open, all of these calls do nothing. endFrame pushes the frame's lines out, and close adds a
 * final comment with a replay command.
 */
#include "InputRecorder.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "BuildInfo.h"
#include "InputScript.h"
#include "app/Game.h"
#include "base/Log.h"

namespace host {

// A recorder destroyed without close still releases its file, but that file has no closing "# end"
// line.
InputRecorder::~InputRecorder() {
    if (file_) std::fclose(file_);
}

// A file still open from an earlier call is closed first, without its end line. When the new one
// cannot be created file_ is null, so the recorder counts as closed and later inputs are dropped.
bool InputRecorder::open(const std::string& path, const Header& header, std::string& error) {
    if (file_) std::fclose(file_);
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        error = "cannot write the record file " + path + ": " + std::strerror(errno);
        return false;
    }
    path_ = path;
    header_ = header;
    frame_ = 0;
    // No line has been written to this file yet, so a reopened recorder must forget the time it
    // wrote to the previous one.
    lastFrameTime_ = -1.f;
    // These lines start with '#', which InputScript::parse cuts away, so the header never affects
    // a replay.
    std::fprintf(file_,
                 "# Rubble Run, a recorded run: every input, one per line (the --input format).\n"
                 "# build: %s\n"
                 "# seed: %ld\n"
                 "# save: %s (a replay starts from the save as it was before this run)\n",
                 buildId(), header.seed, header.savePath.c_str());
    if (header.autoplay) std::fprintf(file_, "# the scripted player's inputs are included: replay without --autoplay\n");
    // The header does not set wrote_, so endFrame would not flush it; this puts it in the file
    // before the first frame.
    std::fflush(file_);
    return true;
}

// All input lines pass through here. The length excludes the newline, which is added here, and
// wrote_ tells endFrame that there is something to flush.
void InputRecorder::writeLine(const char* line, int length) {
    if (!file_) return;
    std::fwrite(line, 1, (size_t)length, file_);
    std::fputc('\n', file_);
    wrote_ = true;
}

// Compares exactly, because a dt line holds until the next one: times of 0.016, 0.016 and 0.02 on
// frames 0 to 2 give lines for frames 0 and 2 only.
void InputRecorder::noteFrameTime(float dt) {
    if (!file_ || dt == lastFrameTime_) return;
    lastFrameTime_ = dt;
    ScriptedInput in;
    in.frame = frame_;
    in.kind = ScriptedInput::Kind::FRAME_TIME;
    in.frameTime = dt;
    char line[96];
    writeLine(line, InputScript::format(in, line, sizeof line));
}

// Needs no check for an open file, since writeLine drops the line without one.
void InputRecorder::noteApp(bool background) {
    ScriptedInput in;
    in.frame = frame_;
    in.kind = ScriptedInput::Kind::APP;
    in.phase = background ? ScriptedInput::Phase::BACKGROUND : ScriptedInput::Phase::FOREGROUND;
    char line[96];
    writeLine(line, InputScript::format(in, line, sizeof line));
}

void InputRecorder::endFrame() {
    if (file_ && wrote_) std::fflush(file_);
    wrote_ = false;
}

// The command repeats the options that change how the run plays. It leaves out --autoplay even
// when the run used it, because the scripted player's inputs are already in the file.
void InputRecorder::close(int frames) {
    if (!file_) return;
    const std::string weapon = header_.weapon.empty() ? "" : " --weapon " + header_.weapon;
    const std::string vehicle = header_.vehicle.empty() ? "" : " --vehicle " + header_.vehicle;
    std::fprintf(file_, "# end: %d frames; replay: rubblerun --headless --frames %d --seed %ld%s%s%s%s --input %s\n",
                 frames, frames, header_.seed, header_.devKeys ? " --dev-keys" : "", weapon.c_str(), vehicle.c_str(),
                 header_.reducedFlash ? " --reduced-flash" : "", path_.c_str());
    std::fclose(file_);
    // With the pointer null a second close returns at once and the destructor does not close the
    // file again.
    file_ = nullptr;
}

// One event may carry several touches; each gets its own line, all with the same frame and phase.
void InputRecorder::onTouches(eng::EventTouch::EventCode code, int count, const int ids[],
                              const eng::Vec2 locations[]) {
    if (!file_) return;
    ScriptedInput in;
    in.frame = frame_;
    in.kind = ScriptedInput::Kind::TOUCH;
    switch (code) {
        case eng::EventTouch::EventCode::BEGAN: in.phase = ScriptedInput::Phase::BEGAN; break;
        case eng::EventTouch::EventCode::MOVED: in.phase = ScriptedInput::Phase::MOVED; break;
        case eng::EventTouch::EventCode::ENDED: in.phase = ScriptedInput::Phase::ENDED; break;
        case eng::EventTouch::EventCode::CANCELLED: in.phase = ScriptedInput::Phase::CANCELLED; break;
    }
    char line[128];
    for (int i = 0; i < count; ++i) {
        // The parser refuses such ids and non-finite numbers, and one refused line makes it report
        // failure for the whole file. The other touches of the event are still written.
        if (ids[i] < 0 || ids[i] > InputScript::kMaxTouchId || !std::isfinite(locations[i].x) ||
            !std::isfinite(locations[i].y)) {
            ENG_LOG_REPEATED_WARNING("record: touch %d at (%g, %g) cannot be written; left out", ids[i],
                             (double)locations[i].x, (double)locations[i].y);
            continue;
        }
        in.touchId = ids[i];
        in.x = locations[i].x;
        in.y = locations[i].y;
        writeLine(line, InputScript::format(in, line, sizeof line));
    }
}

// The names returned here must also be in the parser's key list, or a recorded key could not be
// read back.
const char* InputRecorder::keyName(eng::KeyCode code) {
    switch (code) {
        case eng::KeyCode::SHIFT_LEFT:
        case eng::KeyCode::SHIFT_RIGHT: return "shift";  // the game reads both shifts alike
        case eng::KeyCode::SPACE: return "space";
        case eng::KeyCode::BACK: return "escape";
        case eng::KeyCode::C: return "c";
        case eng::KeyCode::D: return "d";
        case eng::KeyCode::K: return "k";
        default: return nullptr;
    }
}

void InputRecorder::onKey(eng::KeyCode code, bool pressed) {
    if (!file_) return;
    const char* name = keyName(code);
    if (!name) return;
    // Without the developer keys C and K do nothing; in the file they would
    // switch the developer keys on for the replay.
    if ((code == eng::KeyCode::C || code == eng::KeyCode::K) && !Game::areDevKeysEnabled()) return;
    ScriptedInput in;
    in.frame = frame_;
    in.kind = ScriptedInput::Kind::KEY;
    in.phase = pressed ? ScriptedInput::Phase::DOWN : ScriptedInput::Phase::UP;
    in.key = name;
    char line[96];
    writeLine(line, InputScript::format(in, line, sizeof line));
}

void InputRecorder::onController(const eng::EventController& event) {
    if (!file_) return;
    ScriptedInput in;
    in.frame = frame_;
    in.kind = ScriptedInput::Kind::PAD;
    in.touchId = event.getControllerId();
    // An id beyond the parser's limit would make the recorded file fail to parse, so the event is
    // dropped with a warning.
    if (in.touchId < 0 || in.touchId > InputScript::kMaxPadId) {
        ENG_LOG_REPEATED_WARNING("record: controller %d cannot be written; left out", in.touchId);
        return;
    }
    switch (event.getKind()) {
        case eng::EventController::Kind::CONNECTED: in.phase = ScriptedInput::Phase::ADDED; break;
        case eng::EventController::Kind::DISCONNECTED: in.phase = ScriptedInput::Phase::REMOVED; break;
        case eng::EventController::Kind::BUTTON_PRESSED:
        case eng::EventController::Kind::BUTTON_RELEASED:
            in.phase = event.getKind() == eng::EventController::Kind::BUTTON_PRESSED ? ScriptedInput::Phase::DOWN
                                                                                    : ScriptedInput::Phase::UP;
            // The parser stores button and axis names from these same engine functions, so both
            // sides agree on the spelling.
            in.key = eng::controllerButtonName(event.getButton());
            break;
        case eng::EventController::Kind::AXIS_MOVED:
            in.phase = ScriptedInput::Phase::AXIS;
            in.key = eng::controllerAxisName(event.getAxis());
            // An axis has no position, so its value travels in x, where format looks for it.
            in.x = event.getAxisValue();
            break;
    }
    char line[96];
    writeLine(line, InputScript::format(in, line, sizeof line));
}

}  // namespace host
