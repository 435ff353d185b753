#pragma once
// Writes every input of a run to a file in the input-file format (see
// InputScript.h), so that the run can be played again exactly with --input:
// touches, keys and game controllers from the window, the input file and the scripted player
// alike (it sees them at the engine's event dispatcher), the first frame's
// time and every frame time that differs from the previous one, and the
// window going to the background and coming back. A header comment names the build and the seed.
//
// Lines are written as they come and flushed at the end of every frame that
// wrote one, so a run that crashes leaves its inputs up to the crash.
#include <cstdio>
#include <string>

#include "input/EventDispatcher.h"

namespace host {

class InputRecorder : public eng::InputObserver {
public:
    /// What the header says about the run.
    struct Header {
        long seed = 0;
        std::string savePath;  ///< the save the run started from
        bool devKeys = false;
        bool autoplay = false;
        std::string weapon;  ///< --weapon of the run ("" none): the replay needs it too
        std::string vehicle; ///< --vehicle of the run ("" none): so does this
        bool reducedFlash = false;  ///< --reduced-flash: halved shakes move the camera, so the replay needs it
    };

    InputRecorder() = default;
    ~InputRecorder() override;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    /// Creates (truncates) `path` and writes the header; false with `error` set when it cannot.
    bool open(const std::string& path, const Header& header, std::string& error);
    bool isOpen() const { return file_ != nullptr; }

    /// The frame the following inputs belong to (they are fed before it runs).
    void setFrame(int frame) { frame_ = frame; }
    /// The frame time of the current frame, seconds; written when it differs from the last one.
    void noteFrameTime(float dt);
    /// The window went to the background (true) or came back (false).
    void noteApp(bool background);
    /// Flushes what the frame wrote.
    void endFrame();
    /// Writes the closing comment with the frame count and closes the file.
    void close(int frames);

    void onTouches(eng::EventTouch::EventCode code, int count, const int ids[], const eng::Vec2 locations[]) override;
    void onKey(eng::KeyCode code, bool pressed) override;
    void onController(const eng::EventController& event) override;

    /// The name of a key in the input-file format; null for keys the game does not read.
    static const char* keyName(eng::KeyCode code);

private:
    void writeLine(const char* line, int length);

    FILE* file_ = nullptr;
    std::string path_;
    Header header_;
    int frame_ = 0;
    /// The frame time last written; none at first, so the file pins the first frame's time
    /// and a replay does not depend on what the replaying host would take by default.
    float lastFrameTime_ = -1.f;
    bool wrote_ = false;
};

}  // namespace host
