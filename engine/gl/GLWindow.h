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
// Game controllers are opened as they are plugged in and reach the dispatcher
// as controller events (gl/SdlControllers.h).
// Every resize applies the design resolution policy (Director::setFrameSize)
// to the drawable size SDL reports (pixels; more than the window's size on a
// high-density display).
//
// Size: a shown window opens at the largest size of the asked shape that fits
// the display's usable area with the window manager's frame around it, and the
// player may resize it to any shape between kMinAspect and kMaxAspect (a shape
// outside is brought back to the nearest). Full screen covers the display as
// it is; leaving it restores the window's size and position, window manager or
// not.
#include <memory>
#include <string>

#include "app/GLView.h"
#include "gl/SdlControllers.h"
#include "input/KeyCode.h"

struct SDL_Window;
union SDL_Event;

namespace eng {

class GLRenderBackend;

/// A window's size, pixels in the display's coordinates.
struct WindowSize {
    int width = 0;
    int height = 0;
    constexpr bool operator==(const WindowSize& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const WindowSize& o) const { return !(*this == o); }
};

/// What the window manager's frame adds on each side of a window, pixels.
struct WindowBorders {
    int top = 0, left = 0, bottom = 0, right = 0;
};

class GLWindow : public GLView {
public:
    /// Longest frame time handed to the game, seconds: a stall must not launch
    /// bodies through the ground.
    static constexpr float kMaxFrameDelta = 1.f / 15.f;
    /// Window shapes (width / height) the player may give the window: from 9:16
    /// (portrait) to 32:9 (a double-wide monitor). The design width always spans
    /// the window, so they bound the visible height: 1280 × 16 / 9 ≈ 2276 down to
    /// 1280 × 9 / 32 = 360 design units.
    static constexpr float kMinAspect = 9.f / 16.f;
    static constexpr float kMaxAspect = 32.f / 9.f;
    /// Smallest window, pixels.
    static constexpr int kMinWidth = 320;
    static constexpr int kMinHeight = 180;

    /// The largest window of the shape of `shape` whose frame (`borders` around it)
    /// fits into `usable`, the display's usable area; a display too small for the
    /// smallest window gets the smallest window of that shape still.
    static WindowSize fitToDisplay(WindowSize shape, WindowSize usable, WindowBorders borders = {});
    /// `size` brought to the nearest accepted one: at least kMinWidth × kMinHeight,
    /// a shape within kMinAspect .. kMaxAspect, shrinking the side that is too long.
    static WindowSize clampShape(WindowSize size);

    static GLWindow* create();
    /// True when SDL can reach a display (nothing is opened).
    static bool probeDisplay();
    GLWindow();
    ~GLWindow() override;
    bool init() { return true; }

    /// Opens the window and its context. False, with one log line, when no display can be had.
    /// A shown window takes the shape of `width` × `height` at the largest size that
    /// fits the display (fitToDisplay); `hidden` keeps the window off screen at exactly
    /// that size (tests drawing into render textures).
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

    /// Full screen on the window's display; off brings back the window's size and place.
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
    /// The game controllers open on this window's event pump.
    const SdlControllers& getControllers() const { return controllers_; }
    SDL_Window* getSdlWindow() const { return window_; }
    /// Drawable size in pixels.
    int getPixelWidth() const { return pixelW_; }
    int getPixelHeight() const { return pixelH_; }
    /// Window size in the display's coordinates (what the size rules above speak of).
    WindowSize getWindowSize() const { return WindowSize{windowW_, windowH_}; }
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
    /// A window the player resized to a shape outside the accepted ones is brought back.
    void keepAcceptedShape();
    /// Once the window manager has said how large its frame is: shrinks the window
    /// so that the frame fits the display too, and centres the frame (once).
    void fitFrameToDisplay();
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
    bool hidden_ = false;
    /// True while a shape correction asked of the window manager has not been answered:
    /// a manager that refuses it is not asked again and again.
    bool correctingShape_ = false;
    /// How long after opening a frame size from the window manager is still waited for, ms.
    static constexpr unsigned kFrameFitMs = 1500;
    /// The shape asked for at open; until when (SDL ticks) the frame is waited for, 0 once done.
    WindowSize shape_;
    unsigned long long frameFitUntil_ = 0;
    /// The window's place and size before full screen, restored after it.
    int windowedX_ = 0, windowedY_ = 0, windowedW_ = 0, windowedH_ = 0;
    bool requireDisplay_ = false;
    bool mouseDown_ = false, inBackground_ = false, attached_ = false;
    bool sdlVideoInited_ = false;
    unsigned long long lastCounter_ = 0;
    static constexpr int kMaxFingers = 10;
    long long fingers_[kMaxFingers];
    bool fingerUsed_[kMaxFingers] = {};
    Vec2 fingerAt_[kMaxFingers];
    Vec2 mouseAt_;
    SdlControllers controllers_;
};

/// Writes RGBA8 pixels (top row first) to a PNG file; false (logged) on failure.
bool writePng(const std::string& path, const unsigned char* rgba, int width, int height);

}  // namespace eng
