#pragma once
// The browser's canvas as the engine's view: a WebGL 1 context (GLES 2 calls
// through Emscripten) drawn by the gl render back-end, and the html5 events of
// the page turned into engine input.
//
// Typical host loop (the browser calls the frame, see emscripten_set_main_loop):
//     WebWindow* w = WebWindow::create();            // retained by the caller
//     if (!w->open("#canvas")) ...                    // false: no WebGL (logged)
//     w->attachToDirector();
//     each frame: w->pollSize(); Director::getInstance()->mainLoop(w->frameDelta());
//
// Input, as on the desktop: the mouse is one finger (touch id 0) from button
// press to release; touch-screen fingers are touches 1.. ; locations are design
// units with the origin at the lower left. Keys go to the dispatcher (Escape as
// BACK). The tab going hidden is the application entering the background,
// shown again is coming back. The canvas's size follows its size on the page
// (CSS pixels × the device pixel ratio) and every change applies the design
// resolution policy (Director::setFrameSize).
#include <memory>
#include <string>

#include "app/GLView.h"
#include "input/KeyCode.h"
#include "web/WebKeys.h"

namespace eng {

class GLRenderBackend;

class WebWindow : public GLView {
public:
    /// Longest frame time handed to the game, seconds (a background tab's stall).
    static constexpr float kMaxFrameDelta = 1.f / 15.f;

    static WebWindow* create();
    WebWindow();
    ~WebWindow() override;

    /// Makes the WebGL context on the canvas named by the CSS selector `canvas`; false (logged) without WebGL.
    bool open(const std::string& canvas, const std::string& title);
    /// The director's view and renderer back-end become this window's; textures loaded before are uploaded.
    void attachToDirector();
    /// Follows the canvas's size on the page; call once a frame before the director's.
    void pollSize();
    /// Seconds since the previous call (the first call gives 1/60), capped at kMaxFrameDelta.
    float frameDelta();
    /// Whether the page is hidden (the game is paused then).
    bool isHidden() const { return hidden_; }
    /// When set, the input of the page is not handed to the game (the scripted player plays alone).
    void setIgnoreInput(bool on) { ignoreInput_ = on; }

    GLRenderBackend* getBackend() const { return backend_.get(); }
    int getPixelWidth() const { return pixelW_; }
    int getPixelHeight() const { return pixelH_; }
    /// A canvas point (CSS pixels, origin top-left, y down) in design units (origin lower-left).
    Vec2 canvasToDesign(float x, float y) const;

    // GLView
    Size getFrameSize() const override { return Size((float)pixelW_, (float)pixelH_); }
    const std::string& getViewName() const override { return title_; }
    void swapBuffers() override {}  // the browser presents when the frame's callback returns
    bool isOpen() const override { return context_ != 0; }
    void end() override;

    // Handlers of the html5 events (public for the C callbacks of the .cpp).
    void onMouse(int type, float x, float y, int button);
    void onTouch(int type, int count, const long* ids, const float* xs, const float* ys);
    void onKey(const char* code, bool pressed, bool repeat);
    void onVisibility(bool hidden);

private:
    std::unique_ptr<GLRenderBackend> backend_;
    std::string canvas_, title_;
    int context_ = 0;
    int pixelW_ = 0, pixelH_ = 0;
    double cssW_ = 1.0, cssH_ = 1.0;
    double lastNow_ = 0.0;
    bool hidden_ = false, attached_ = false, mouseDown_ = false, ignoreInput_ = false;
    static constexpr int kMaxFingers = 10;
    long fingers_[kMaxFingers];
    bool fingerUsed_[kMaxFingers] = {};
    int fingerSlot(long id, bool create);
};

}  // namespace eng
