/*
 * Runs a desktop window through SDL: it opens the window with a GL 2.1 context, turns SDL events
 * into key, touch and application calls, and shows finished frames. open() must succeed before
 * attachToDirector() hands the back-end to the Director; after that a frame is pollEvents(),
 * frameDelta(), drawing, then present(). Window size, drawable size and touch state are members
 * shared by the event handlers, so a resize reaches both the back-end and, once attached, the
 * Director. end() undoes it all and also serves as the clean-up for a late failure in open().
 */
#include "gl/GLWindow.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <SDL.h>

#include <vector>

#include "app/Application.h"
#include "app/Director.h"
#include "base/Log.h"
#include "gl/GLHeaders.h"
#include "gl/GLRenderBackend.h"
#include "input/EventDispatcher.h"
#include "renderer/TextureCache.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace eng {

namespace {

// Letters, digits and function keys are mapped by offset, so the matching KeyCode values must stay
// consecutive: SDLK_c is SDLK_a + 2 and becomes KeyCode::A + 2. Keys without a mapping give NONE,
// which onKey drops.
KeyCode mapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return (KeyCode)((int)KeyCode::A + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return (KeyCode)((int)KeyCode::NUM_0 + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return (KeyCode)((int)KeyCode::F1 + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE: return KeyCode::BACK;
        case SDLK_AC_BACK: return KeyCode::BACK;
        case SDLK_RETURN: case SDLK_KP_ENTER: return KeyCode::ENTER;
        case SDLK_SPACE: return KeyCode::SPACE;
        case SDLK_TAB: return KeyCode::TAB;
        case SDLK_BACKSPACE: return KeyCode::BACKSPACE;
        case SDLK_LSHIFT: return KeyCode::SHIFT_LEFT;
        case SDLK_RSHIFT: return KeyCode::SHIFT_RIGHT;
        case SDLK_LCTRL: return KeyCode::CTRL_LEFT;
        case SDLK_RCTRL: return KeyCode::CTRL_RIGHT;
        case SDLK_LALT: return KeyCode::ALT_LEFT;
        case SDLK_RALT: return KeyCode::ALT_RIGHT;
        case SDLK_LEFT: return KeyCode::LEFT_ARROW;
        case SDLK_RIGHT: return KeyCode::RIGHT_ARROW;
        case SDLK_UP: return KeyCode::UP_ARROW;
        case SDLK_DOWN: return KeyCode::DOWN_ARROW;
        case SDLK_MENU: return KeyCode::MENU;
        default: return KeyCode::NONE;
    }
}

}  // namespace

// Expects tightly packed RGBA rows, top row first, since the stride passed on is width * 4. Empty
// input returns false without a log line; a failed write is logged.
bool writePng(const std::string& path, const unsigned char* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) return false;
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4)) {
        logError("screenshot: cannot write \"%s\"", path.c_str());
        return false;
    }
    return true;
}

// Tries the video subsystem and shuts it down again, so the answer leaves SDL as it was. If video
// is already running, that is proof enough and nothing is touched.
bool GLWindow::probeDisplay() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

// Largest size with the aspect of shape whose frame still fits the usable area. Height is filled
// first, and width takes over when that is too wide. For 1280x800 (aspect 1.6) in 1920x1040 with a
// 30 pixel title bar: h = 1010, w = 1616. In 1200x1000 without borders, h = 1000 would need w =
// 1600, so w = 1200 and h = 750.
WindowSize GLWindow::fitToDisplay(WindowSize shape, WindowSize usable, WindowBorders borders) {
    if (shape.width <= 0 || shape.height <= 0) shape = WindowSize{1280, 800};
    const double aspect = (double)shape.width / (double)shape.height;
    if (usable.width <= 0 || usable.height <= 0) return shape;  // nothing known of the display
    const int availW = usable.width - std::max(0, borders.left) - std::max(0, borders.right);
    const int availH = usable.height - std::max(0, borders.top) - std::max(0, borders.bottom);
    int h = availH;
    int w = (int)std::floor(h * aspect);
    if (w > availW) {
        w = availW;
        h = (int)std::floor(w / aspect);
    }
    // The minimum wins over the display, so the result may be larger than the usable area.
    // Rounding up here keeps both sides from falling below their minimum.
    if (w < kMinWidth || h < kMinHeight) {
        // The smallest window of that shape; the player can still move it around.
        h = std::max(kMinHeight, (int)std::ceil(kMinWidth / aspect));
        w = std::max(kMinWidth, (int)std::ceil(h * aspect));
    }
    return WindowSize{w, h};
}

// Raises a size to the minimum first, then trims the longer side until the aspect lies between
// kMinAspect and kMaxAspect. It trims rather than grows, except where the minimum stops it. A size
// already within the limits comes back unchanged, which keepAcceptedShape relies on to see that
// nothing needs correcting.
WindowSize GLWindow::clampShape(WindowSize size) {
    int w = std::max(size.width, kMinWidth);
    int h = std::max(size.height, kMinHeight);
    if ((double)w > h * (double)kMaxAspect) w = std::max(kMinWidth, (int)std::floor(h * (double)kMaxAspect));
    if ((double)h > w / (double)kMinAspect) h = std::max(kMinHeight, (int)std::floor(w / (double)kMinAspect));
    return WindowSize{w, h};
}

// The result is autoreleased and not yet open: a caller that keeps it must retain it, then call
// open().
GLWindow* GLWindow::create() {
    auto* w = new GLWindow();
    w->autorelease();
    return w;
}

GLWindow::GLWindow() {
    for (long long& f : fingers_) f = 0;
}

GLWindow::~GLWindow() { end(); }

// Opens the window, context and renderer. A second call on an open window returns true and ignores
// its arguments. Sizes of zero or less become 1280 and 800. The steps depend on each other: video,
// then window, then context, then back-end.
bool GLWindow::open(const std::string& title, int width, int height, bool hidden) {
    if (window_) return true;
    title_ = title;
    if (width <= 0) width = 1280;
    if (height <= 0) height = 800;
    hidden_ = hidden;
    const WindowSize shape{width, height};
    static const char* kNoDisplay = "no display: cannot open a window (run under xvfb-run -a or on a desktop)";
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            logError("%s", kNoDisplay);
            return false;
        }
        // Remembers that this window started the video subsystem, so that end() stops it only in
        // that case and leaves alone one started elsewhere.
        sdlVideoInited_ = true;
    }
    // Without a display SDL may fall back to a driver that draws nowhere; for a window a
    // person must see, that is no window (unless the driver was asked for on purpose).
    const char* driver = requireDisplay_ ? SDL_GetCurrentVideoDriver() : nullptr;
    const bool invisibleDriver = driver && (std::strcmp(driver, "offscreen") == 0 ||
                                            std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "evdev") == 0);
    if (invisibleDriver && !SDL_getenv("SDL_VIDEODRIVER")) {
        logError("%s", kNoDisplay);
        if (sdlVideoInited_) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            sdlVideoInited_ = false;
        }
        return false;
    }
    // Pads work while the window is open; none (logged) is no reason not to open.
    controllers_.init();
    // Mouse events synthesised from touches would make one finger two.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");

    GLContextAttrs attrs = GLView::getGLContextAttrs();
    auto setAttributes = [&](bool full) {
        // GL attributes are global to SDL and stay set between windows, so each attempt starts
        // from the defaults. They have to be in place before SDL_CreateWindow, which picks the
        // pixel format from them.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attrs.redBits);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs.greenBits);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs.blueBits);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, full ? attrs.alphaBits : 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, full ? attrs.depthBits : 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, full ? attrs.stencilBits : 0);
    };
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                   (hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    // A window to be seen takes as much of the display as its shape allows. The
    // frame the window manager draws is known only once the window exists (see below).
    WindowSize size = shape;
    // Display 0 is assumed here because no window exists yet to ask about; fitFrameToDisplay later
    // uses the display the window is really on. If the bounds are unknown, the requested shape is
    // used as it is.
    SDL_Rect usable;
    if (!hidden && SDL_GetDisplayUsableBounds(0, &usable) == 0)
        size = fitToDisplay(shape, WindowSize{usable.w, usable.h});
    for (int attempt = 0; attempt < 2 && !context_; ++attempt) {
        // Second try without alpha, depth and stencil for visuals that lack them.
        setAttributes(attempt == 0);
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                   size.height, flags);
        if (!window_) continue;
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            // The pixel format belongs to the window, so the second attempt needs a new window and
            // not just another context.
            SDL_DestroyWindow(window_);
            window_ = nullptr;
        }
    }
    if (!window_ || !context_) {
        logError("%s", kNoDisplay);
        end();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    if (!hidden) {
        SDL_SetWindowMinimumSize(window_, kMinWidth, kMinHeight);
        // The window manager tells the size of its frame a moment after the window
        // shows: pollEvents looks for it for a while.
        shape_ = shape;
        frameFitUntil_ = SDL_GetTicks64() + kFrameFitMs;
        fitFrameToDisplay();
    }
    fullscreen_ = false;
    correctingShape_ = false;
    // Applies a choice made before opening: setVsync only stores the flag while there is no
    // context.
    setVsync(vsync_);
    logInfo("window: OpenGL %s (%s)", (const char*)glGetString(GL_VERSION), (const char*)glGetString(GL_RENDERER));

    backend_.reset(new GLRenderBackend());
    // Gives the back-end its drawable size before init() runs. The Director is not told yet, as
    // attached_ is still false.
    updateSizes();
    if (!backend_->init()) {
        logError("window: the renderer cannot start");
        end();
        return false;
    }
    // Starts the clock after the slow set-up, so the first frameDelta() does not count the time
    // spent opening the window.
    lastCounter_ = SDL_GetPerformanceCounter();
    quit_ = false;
    return true;
}

// Call after a successful open(), since it passes on the back-end and the pixel size found there.
// The Director gets a plain pointer while this window keeps ownership, which is why end() has to
// withdraw it. Textures are reloaded because the names of an earlier context mean nothing in this
// one.
void GLWindow::attachToDirector() {
    Director* d = Director::getInstance();
    d->setOpenGLView(this);
    d->setRenderBackend(backend_.get());
    d->setFrameSize((float)pixelW_, (float)pixelH_);
    if (TextureCache* tc = TextureCache::getInstance()) tc->reloadAllTextures(backend_.get());
    attached_ = true;
}

// Tears down in reverse order of dependence. The Director lets go of the back-end before it is
// destroyed, and the back-end goes before the context its GL calls need. Each handle is checked
// and cleared, so it works on a half-opened window and again from the destructor.
void GLWindow::end() {
    controllers_.shutdown();
    if (attached_) {
        Director* d = Director::getInstance();
        // Another back-end may have been installed in the meantime; that one is left in place.
        if (d->getRenderBackend() == backend_.get()) d->setRenderBackend(nullptr);
        attached_ = false;
    }
    backend_.reset();
    if (context_) {
        SDL_GL_DeleteContext((SDL_GLContext)context_);
        context_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    frameFitUntil_ = 0;
    if (sdlVideoInited_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        sdlVideoInited_ = false;
    }
}

// Refits the window once its frame size is known. pollEvents calls it after each batch of events,
// and frameFitUntil_ holds the state: a deadline while waiting, 0 once finished or given up.
// Without this step the first fit, which knew no borders, could leave the title bar or an edge
// outside the usable area.
void GLWindow::fitFrameToDisplay() {
    if (frameFitUntil_ == 0) return;
    if (SDL_GetTicks64() > frameFitUntil_ || fullscreen_) {
        frameFitUntil_ = 0;  // no frame said in time (no window manager): the window is all there is
        return;
    }
    WindowBorders b;
    if (SDL_GetWindowBordersSize(window_, &b.top, &b.left, &b.bottom, &b.right) != 0) return;
    // All zeros is taken as a frame not yet reported, so the next poll asks again until the
    // deadline passes.
    if (b.top <= 0 && b.left <= 0 && b.bottom <= 0 && b.right <= 0) return;
    // Cleared before resizing, so the fit happens once and a size the player picks later is not
    // overridden.
    frameFitUntil_ = 0;
    const WindowSize shape = shape_;
    // SDL returns a negative index on failure; display 0 stands in then.
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return;
    const WindowSize fitted = fitToDisplay(shape, WindowSize{usable.w, usable.h}, b);
    SDL_SetWindowSize(window_, fitted.width, fitted.height);
    // Positions are those of the window's inside: centre the frame in the usable area.
    const int x = usable.x + b.left + (usable.w - b.left - b.right - fitted.width) / 2;
    const int y = usable.y + b.top + (usable.h - b.top - b.bottom - fitted.height) / 2;
    // A window held at its minimum size can exceed the usable area, which makes the centring
    // offset negative. The lower bounds keep the top left corner of the frame, and with it the
    // title bar, within reach. Normally x applies: a width of 1616 in 1920 without side borders
    // gives 152.
    SDL_SetWindowPosition(window_, std::max(usable.x + b.left, x), std::max(usable.y + b.top, y));
}

// Runs on each resize event and asks the window manager for an accepted shape when the new one is
// outside the limits. That request causes another resize event, so correctingShape_ allows a
// single request: if the next size is still wrong it is accepted, which prevents an endless
// exchange with a tiling window manager.
void GLWindow::keepAcceptedShape() {
    if (!window_ || hidden_ || fullscreen_) return;
    // Full screen and maximised windows take the display's shape, whatever it is.
    if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) return;
    WindowSize now;
    SDL_GetWindowSize(window_, &now.width, &now.height);
    const WindowSize wanted = clampShape(now);
    if (wanted == now || correctingShape_) {
        // In shape, or the window manager kept its own size after being asked once.
        correctingShape_ = false;
        return;
    }
    correctingShape_ = true;
    SDL_SetWindowSize(window_, wanted.width, wanted.height);
}

// Reads both sizes because they differ on high-density displays: window units are what mouse
// events use, pixels are what the viewport and the Director use. Neither pixel size is left at
// zero, as later code divides by sizes or builds a viewport from them.
void GLWindow::updateSizes() {
    if (!window_) return;
    SDL_GetWindowSize(window_, &windowW_, &windowH_);
    SDL_GL_GetDrawableSize(window_, &pixelW_, &pixelH_);
    if (pixelW_ <= 0 || pixelH_ <= 0) {
        pixelW_ = windowW_ > 0 ? windowW_ : 1;
        pixelH_ = windowH_ > 0 ? windowH_ : 1;
    }
    if (backend_) backend_->setDrawableSize(pixelW_, pixelH_);
    if (attached_) Director::getInstance()->setFrameSize((float)pixelW_, (float)pixelH_);
}

// Converts mouse coordinates, in window units with y downwards, to design units with y upwards. In
// a 640x400 window showing 1280x800 units, (160, 100) becomes (0.25 * 1280, 0.75 * 800) = (320,
// 600).
Vec2 GLWindow::windowToDesign(float x, float y) const {
    Size vis = Director::getInstance()->getVisibleSize();
    float w = windowW_ > 0 ? (float)windowW_ : 1.f;
    float h = windowH_ > 0 ? (float)windowH_ : 1.f;
    return Vec2(x / w * vis.width, (1.f - y / h) * vis.height);
}

// Switches to a borderless window of desktop size, without changing the display mode. When SDL
// refuses, fullscreen_ keeps its old value so that the next toggle tries again.
void GLWindow::setFullscreen(bool on) {
    if (!window_ || on == fullscreen_) return;
    if (on) {
        // Remembered here: without a window manager nobody else restores them.
        SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
        SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
    }
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        logWarning("window: full screen not available (%s)", SDL_GetError());
        return;
    }
    fullscreen_ = on;
    if (!on && windowedW_ > 0 && windowedH_ > 0) {
        SDL_SetWindowSize(window_, windowedW_, windowedH_);
        SDL_SetWindowPosition(window_, windowedX_, windowedY_);
    }
    updateSizes();
}

// Can be called before open(): the wish is stored and applied once a context exists.
void GLWindow::setVsync(bool on) {
    vsync_ = on;
    if (!context_) return;
    // SDL uses -1 for adaptive sync, where a late frame is swapped at once instead of waiting for
    // the next refresh.
    if (on) {
        // Adaptive first, then plain; neither is an error when the driver refuses.
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    } else {
        SDL_GL_SetSwapInterval(0);
    }
}

// Maps SDL's finger ids, which can be any 64-bit value, to small stable slots. fingerUsed_ marks a
// slot as taken, since an id of 0 could be a real finger. Returns -1 for an unknown finger when
// create is false, or when all slots are taken; the caller ignores such events.
int GLWindow::fingerSlot(long long fingerId, bool create) {
    for (int i = 0; i < kMaxFingers; ++i)
        if (fingerUsed_[i] && fingers_[i] == fingerId) return i;
    if (!create) return -1;
    for (int i = 0; i < kMaxFingers; ++i)
        if (!fingerUsed_[i]) {
            fingerUsed_[i] = true;
            fingers_[i] = fingerId;
            return i;
        }
    return -1;
}

// F11 toggles full screen and is still sent to the game, while the press of Alt+Enter stops here.
// The repeat check on the toggle keeps a held key from flipping the mode back and forth.
void GLWindow::onKey(const SDL_Event& e, bool pressed) {
    SDL_Keycode k = e.key.keysym.sym;
    if (pressed && !e.key.repeat &&
        (k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT)))) {
        toggleFullscreen();
        if (k != SDLK_F11) return;  // Alt+Enter is the window's own, not the game's
    }
    if (pressed && e.key.repeat) return;  // held keys report once
    KeyCode code = mapKey(k);
    if (code == KeyCode::NONE) return;
    if (EventDispatcher* d = Director::getInstance()->getEventDispatcher()) d->dispatchKey(code, pressed);
}

// Controllers see each event first, and whatever they consume goes no further. Mouse and fingers
// share one touch path: the mouse is touch 0 and a finger is its slot + 1, so both can be down at
// the same time without mixing.
void GLWindow::handleEvent(const SDL_Event& e) {
    if (controllers_.handleEvent(e)) return;
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            // Events of other SDL windows in the process are not for this one.
            if (window_ && e.window.windowID != SDL_GetWindowID(window_)) break;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    keepAcceptedShape();
                    updateSizes();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // The release may happen outside the window and never arrive, so open touches
                    // are cancelled before the application goes to the background.
                    cancelTouches();
                    // inBackground_ pairs the two application calls: a repeated focus event does
                    // not send the same one twice.
                    if (!inBackground_) {
                        inBackground_ = true;
                        if (Application* app = Application::getInstance()) app->applicationDidEnterBackground();
                    }
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    if (inBackground_) {
                        inBackground_ = false;
                        if (Application* app = Application::getInstance()) app->applicationWillEnterForeground();
                    }
                    break;
                default: break;
            }
            break;
        case SDL_KEYDOWN: onKey(e, true); break;
        case SDL_KEYUP: onKey(e, false); break;
        case SDL_MOUSEBUTTONDOWN:
            // Only the first left press counts until its release. Events SDL derives from touches
            // are skipped here as well, because the finger cases already handle them.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseDown_) break;
            mouseDown_ = true;
            mouseAt_ = windowToDesign((float)e.button.x, (float)e.button.y);
            if (dispatcher) dispatcher->handleTouchBegin(0, mouseAt_);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            mouseAt_ = windowToDesign((float)e.motion.x, (float)e.motion.y);
            if (dispatcher) dispatcher->handleTouchMove(0, mouseAt_);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
            mouseDown_ = false;
            if (dispatcher) dispatcher->handleTouchEnd(0, windowToDesign((float)e.button.x, (float)e.button.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Only a finger going down may take a slot. Movement or release of a finger that was
            // cancelled, or that found no free slot, gets -1 and is dropped.
            int slot = fingerSlot((long long)e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (slot < 0) break;
            Size vis = Director::getInstance()->getVisibleSize();
            // SDL gives finger positions as fractions of the window from its top left, so no
            // window size is needed, only the flip of y.
            Vec2 p(e.tfinger.x * vis.width, (1.f - e.tfinger.y) * vis.height);
            int id = slot + 1;  // 0 is the mouse
            fingerAt_[slot] = p;
            if (dispatcher) {
                if (e.type == SDL_FINGERDOWN) dispatcher->handleTouchBegin(id, p);
                else if (e.type == SDL_FINGERMOTION) dispatcher->handleTouchMove(id, p);
                else dispatcher->handleTouchEnd(id, p);
            }
            // Freed after the end is dispatched, so the id stays reserved until the game has been
            // told.
            if (e.type == SDL_FINGERUP) fingerUsed_[slot] = false;
            break;
        }
        default: break;
    }
}

// Gathers all open touches and cancels them in one call, at their last known positions. The flags
// are cleared before dispatching, so a late mouse-up or finger event finds no touch and is
// ignored.
void GLWindow::cancelTouches() {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    // One place for each finger and one more for the mouse.
    int ids[kMaxFingers + 1];
    Vec2 at[kMaxFingers + 1];
    int n = 0;
    if (mouseDown_) {
        ids[n] = 0;
        at[n++] = mouseAt_;
        mouseDown_ = false;
    }
    for (int i = 0; i < kMaxFingers; ++i)
        if (fingerUsed_[i]) {
            ids[n] = i + 1;
            at[n++] = fingerAt_[i];
            fingerUsed_[i] = false;
        }
    if (n > 0 && dispatcher) dispatcher->handleTouchesCancel(n, ids, at);
}

// Handles everything waiting in the queue, then gives the frame fit another chance. Returns false
// once a quit was asked for or when no window is open, which tells the caller to leave its loop.
bool GLWindow::pollEvents() {
    if (!window_) return false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e);
    fitFrameToDisplay();
    return !quit_;
}

// Seconds since the previous call, so call it once per frame. Without an earlier reading it
// assumes 1/60. The upper limit keeps a long stall, such as a dragged window, from reaching the
// game as one huge step.
float GLWindow::frameDelta() {
    unsigned long long now = SDL_GetPerformanceCounter();
    double freq = (double)SDL_GetPerformanceFrequency();
    float dt = lastCounter_ == 0 ? 1.f / 60.f : (float)((double)(now - lastCounter_) / freq);
    lastCounter_ = now;
    if (dt < 0.f) dt = 0.f;
    return dt > kMaxFrameDelta ? kMaxFrameDelta : dt;
}

// Reads the back buffer, so it has to run after drawing and before the swap; present() does it at
// that point for a pending request.
bool GLWindow::screenshot(const std::string& path) {
    if (!backend_) return false;
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    if (!backend_->readScreen(rgba, w, h)) {
        logError("screenshot: cannot read the frame");
        return false;
    }
    // The window's alpha channel means nothing on screen.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    bool ok = writePng(path, rgba.data(), w, h);
    if (ok) logInfo("screenshot: %s (%dx%d)", path.c_str(), w, h);
    return ok;
}

void GLWindow::present() {
    if (!window_) return;
    if (!pendingScreenshot_.empty()) {
        // Comes before the swap, because the back buffer's content is undefined afterwards. The
        // request is cleared even when it fails, so it is not tried again on each frame.
        screenshot(pendingScreenshot_);
        pendingScreenshot_.clear();
    }
    SDL_GL_SwapWindow(window_);
    // Marked after the swap, so time spent waiting for vsync is not counted as the game's update
    // time.
    if (backend_) backend_->markFrameStart();
}

}  // namespace eng
