#pragma once
// The desktop window: SDL2 with an OpenGL 2.1 context, the gl render back-end
// and the event pump that turns SDL input into engine input.
//
// Typical host loop:
//     GLWindow* w = GLWindow::create();            // retained by the caller
//     if (!w->open("Rubble Run", 1280, 800)) ...  // false: no display (logged)
//     w->attachToDirector();
//     while (w->pollEvents()) Director::getInstance()->mainLoop(w->frameDelta());
//
// Input: the mouse is one finger (touch id 0) from button press to release;
// touch-screen fingers are touches 1.. (their start locations are kept by the
// event dispatcher); locations are design units with the origin at the lower
// left. Keys go to the dispatcher (Escape as BACK). F11 or Alt+Enter toggles
// full screen. Losing the window focus is the application entering the
// background, regaining it is coming back; closing the window ends the loop.
// Every resize applies the design resolution policy (Director::setFrameSize).
#include <memory>
#include <string>

#include "app/GLView.h"
#include "input/KeyCode.h"

struct SDL_Window;
union SDL_Event;

namespace eng {

class GLRenderBackend;

class GLWindow : public GLView {
public:
    /// Longest frame time handed to the game, seconds: a stall must not launch
    /// bodies through the ground.
    static constexpr float kMaxFrameDelta = 1.f / 15.f;

    static GLWindow* create();
    /// True when SDL can reach a display (nothing is opened).
    static bool probeDisplay();
    GLWindow();
    ~GLWindow() override;
    bool init() { return true; }

    /// Opens the window and its context. False, with one log line, when no display can be had.
    /// `hidden` keeps the window off screen (tests drawing into render textures).
    bool open(const std::string& title, int width, int height, bool hidden = false);
    /// Makes this window the director's view and its back-end the director's renderer back-end,
    /// applies the frame size and uploads textures loaded before.
    void attachToDirector();
    /// Handles pending events; false once the window was closed or quit was asked.
    bool pollEvents();
    /// Handles one SDL event (pollEvents calls it; hosts with their own pump may too).
    void handleEvent(const SDL_Event& event);

    /// Seconds since the previous call (the first call gives 1/60), capped at kMaxFrameDelta.
    float frameDelta();
    /// Swaps buffers; a screenshot asked for is taken first.
    void present();
    /// Writes what has been drawn into the back buffer to a PNG now (before present).
    bool screenshot(const std::string& path);
    /// Takes the screenshot at the next present / swapBuffers (the director swaps in mainLoop).
    void requestScreenshot(const std::string& path) { pendingScreenshot_ = path; }
    bool hasPendingScreenshot() const { return !pendingScreenshot_.empty(); }

    void setFullscreen(bool on);
    bool isFullscreen() const { return fullscreen_; }
    void toggleFullscreen() { setFullscreen(!fullscreen_); }
    /// Swap interval: true waits for the vertical blank when the driver allows it.
    void setVsync(bool on);
    bool isVsync() const { return vsync_; }
    void requestQuit() { quit_ = true; }
    /// When set, `open` fails (with the no-display line) on video drivers that show
    /// nothing, such as "offscreen" or "dummy": the game's window must be seen.
    void setRequireDisplay(bool on) { requireDisplay_ = on; }

    GLRenderBackend* getBackend() const { return backend_.get(); }
    SDL_Window* getSdlWindow() const { return window_; }
    /// Drawable size in pixels.
    int getPixelWidth() const { return pixelW_; }
    int getPixelHeight() const { return pixelH_; }
    /// A window point (SDL coordinates: origin top-left, y down) in design units (origin lower-left).
    Vec2 windowToDesign(float x, float y) const;

    // GLView
    Size getFrameSize() const override { return Size((float)pixelW_, (float)pixelH_); }
    const std::string& getViewName() const override { return title_; }
    void swapBuffers() override { present(); }
    bool isOpen() const override { return window_ != nullptr && !quit_; }
    void end() override;

private:
    void updateSizes();
    void onKey(const SDL_Event& e, bool pressed);
    /// Ends every touch still down as cancelled (the window lost the focus mid-touch).
    void cancelTouches();
    int fingerSlot(long long fingerId, bool create);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<GLRenderBackend> backend_;
    std::string title_;
    std::string pendingScreenshot_;
    int windowW_ = 0, windowH_ = 0, pixelW_ = 0, pixelH_ = 0;
    bool fullscreen_ = false, vsync_ = true, quit_ = false;
    bool requireDisplay_ = false;
    bool mouseDown_ = false, inBackground_ = false, attached_ = false;
    bool sdlVideoInited_ = false;
    unsigned long long lastCounter_ = 0;
    static constexpr int kMaxFingers = 10;
    long long fingers_[kMaxFingers];
    bool fingerUsed_[kMaxFingers] = {};
    Vec2 fingerAt_[kMaxFingers];
    Vec2 mouseAt_;
};

/// Writes RGBA8 pixels (top row first) to a PNG file; false (logged) on failure.
bool writePng(const std::string& path, const unsigned char* rgba, int width, int height);

}  // namespace eng
