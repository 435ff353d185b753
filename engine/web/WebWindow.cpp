/*
 * Runs a WebGL canvas as the engine's view and feeds page events to the director's dispatcher.
 * open() creates the context, sizes the canvas, starts the back-end and registers C callbacks that
 * carry the window as their user pointer; attachToDirector() then connects the back-end to the
 * director. Each frame, pollSize() refreshes the CSS size by which canvasToDesign() scales pointer
 * positions. end() undoes the registration and releases the back-end and context, also after a
 * failed renderer start and on destruction.
 */
#include "web/WebWindow.h"

#include <cstring>

#include <emscripten.h>
#include <emscripten/html5.h>

#include "app/Application.h"
#include "app/Director.h"
#include "base/Log.h"
#include "gl/GLHeaders.h"
#include "gl/GLRenderBackend.h"
#include "input/EventDispatcher.h"
#include "renderer/TextureCache.h"

namespace eng {

namespace {

EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

EM_BOOL mouseCallback(int type, const EmscriptenMouseEvent* e, void* user) {
    static_cast<WebWindow*>(user)->onMouse(type, (float)e->targetX, (float)e->targetY, e->button);
    return EM_TRUE;
}

EM_BOOL touchCallback(int type, const EmscriptenTouchEvent* e, void* user) {
    long ids[32];
    float xs[32], ys[32];
    int n = 0;
    for (int i = 0; i < e->numTouches && n < 32; ++i) {
        // The event lists fingers that did not change too; passing those on would repeat their
        // moves, or end touches still on the glass.
        if (!e->touches[i].isChanged) continue;
        ids[n] = e->touches[i].identifier;
        xs[n] = (float)e->touches[i].targetX;
        ys[n] = (float)e->touches[i].targetY;
        ++n;
    }
    static_cast<WebWindow*>(user)->onTouch(type, n, ids, xs, ys);
    return EM_TRUE;  // no mouse events made up from the touches
}

// The return value tells the browser whether to drop its own action. F11 and F12 reach the game
// but keep their browser function, and unmapped keys stay with the page.
EM_BOOL keyCallback(int type, const EmscriptenKeyboardEvent* e, void* user) {
    const KeyCode code = webKeyCode(e->code);
    static_cast<WebWindow*>(user)->onKey(e->code, type == EMSCRIPTEN_EVENT_KEYDOWN, e->repeat != 0);
    // Keys the game takes do not scroll the page or leave it (space, arrows, Escape).
    return code != KeyCode::NONE && code != KeyCode::F11 && code != KeyCode::F12;
}

EM_BOOL visibilityCallback(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    static_cast<WebWindow*>(user)->onVisibility(e->hidden != 0);
    return EM_FALSE;
}

}  // namespace

// The new window is already autoreleased, so a caller that keeps it must retain it.
WebWindow* WebWindow::create() {
    auto* w = new WebWindow();
    w->autorelease();
    return w;
}

WebWindow::WebWindow() : backend_(new GLRenderBackend()) {}

WebWindow::~WebWindow() { end(); }

bool WebWindow::open(const std::string& canvas, const std::string& title) {
    canvas_ = canvas;
    title_ = title;
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_FALSE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;
    attrs.premultipliedAlpha = EM_TRUE;
    attrs.preserveDrawingBuffer = EM_TRUE;  // a screenshot of the page sees the last frame
    attrs.majorVersion = 1;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context(canvas_.c_str(), &attrs);
    if (ctx <= 0) {
        logError("web: no WebGL context on %s (error %d)", canvas_.c_str(), (int)ctx);
        return false;
    }
    // Stored before the renderer starts, because end() returns at once when context_ is 0 and a
    // failed init() would then leave the context alive.
    context_ = (int)ctx;
    emscripten_webgl_make_context_current(ctx);
    pollSize();
    if (!backend_->init()) {
        logError("web: the renderer does not start on WebGL");
        end();
        return false;
    }
    const char* c = canvas_.c_str();
    emscripten_set_mousedown_callback(c, this, EM_TRUE, mouseCallback);
    // Release and movement are listened for on the document, so a drag that leaves the canvas
    // still moves and ends.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, mouseCallback);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, mouseCallback);
    emscripten_set_touchstart_callback(c, this, EM_TRUE, touchCallback);
    emscripten_set_touchmove_callback(c, this, EM_TRUE, touchCallback);
    emscripten_set_touchend_callback(c, this, EM_TRUE, touchCallback);
    emscripten_set_touchcancel_callback(c, this, EM_TRUE, touchCallback);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, keyCallback);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, keyCallback);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, visibilityCallback);
    return true;
}

// A second call does nothing, since context_ is 0 by then. The listeners go first because they
// hold a raw pointer to this window.
void WebWindow::end() {
    if (context_ == 0) return;
    const char* c = canvas_.c_str();
    emscripten_set_mousedown_callback(c, nullptr, EM_TRUE, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchstart_callback(c, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchmove_callback(c, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchend_callback(c, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchcancel_callback(c, nullptr, EM_TRUE, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, nullptr);
    // Another back-end may have been set since; the director is cleared only if it still points at
    // this one, which is about to be deleted.
    if (attached_ && Director::getInstance()->getRenderBackend() == backend_.get())
        Director::getInstance()->setRenderBackend(nullptr);
    // The back-end is deleted while its context still exists, as GL objects can only be released
    // through a live context.
    backend_.reset();
    emscripten_webgl_destroy_context((EMSCRIPTEN_WEBGL_CONTEXT_HANDLE)context_);
    context_ = 0;
}

void WebWindow::attachToDirector() {
    Director* d = Director::getInstance();
    d->setOpenGLView(this);
    d->setRenderBackend(backend_.get());
    d->setFrameSize((float)pixelW_, (float)pixelH_);
    // GL textures belong to the context they were made in, so the cached ones are uploaded again
    // through this back-end.
    if (TextureCache* tc = TextureCache::getInstance()) tc->reloadAllTextures(backend_.get());
    attached_ = true;
}

void WebWindow::pollSize() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(canvas_.c_str(), &cssW, &cssH);
    // An element without a measurable size counts as 1280x800, which also keeps the divisors in
    // canvasToDesign() above zero.
    if (cssW < 1) cssW = 1280;
    if (cssH < 1) cssH = 800;
    const double ratio = emscripten_get_device_pixel_ratio();
    // Adding 0.5 rounds to the nearest pixel: 801 CSS pixels at ratio 1.5 are 1201.5, giving 1202.
    const int w = (int)(cssW * ratio + 0.5), h = (int)(cssH * ratio + 0.5);
    // Stored before the early return because the CSS size can change while the pixel size does
    // not: 1000 at ratio 1 and 500 at ratio 2 are both 1000 pixels.
    cssW_ = cssW;
    cssH_ = cssH;
    // Setting a canvas's size clears it, even to the same value, so an unchanged size must stop
    // here.
    if (w == pixelW_ && h == pixelH_) return;
    pixelW_ = w;
    pixelH_ = h;
    emscripten_set_canvas_element_size(canvas_.c_str(), w, h);
    if (backend_) backend_->setDrawableSize(w, h);
    if (attached_) Director::getInstance()->setFrameSize((float)w, (float)h);
    logInfo("web: canvas %dx%d pixels (%.0fx%.0f CSS pixels)", w, h, cssW, cssH);
}

float WebWindow::frameDelta() {
    const double now = emscripten_get_now();
    // A lastNow_ of 0 means no earlier call. The clock is in milliseconds, hence the division.
    float dt = lastNow_ == 0.0 ? 1.f / 60.f : (float)((now - lastNow_) / 1000.0);
    lastNow_ = now;
    // A 200 ms gap is handed on as 1/15 s; lastNow_ has already advanced, so the excess is dropped
    // and not made up later.
    if (dt > kMaxFrameDelta) dt = kMaxFrameDelta;
    if (dt < 0.f) dt = 0.f;
    return dt;
}

// Scales by the share of the canvas crossed and flips y. On an 800x600 canvas with a visible size
// of 1280x720, (200, 150) becomes (320, 540).
Vec2 WebWindow::canvasToDesign(float x, float y) const {
    const Size vis = Director::getInstance()->getVisibleSize();
    return Vec2((float)(x / cssW_) * vis.width, (1.f - (float)(y / cssH_)) * vis.height);
}

// Maps the browser's touch identifier to a small slot number that stays the same until the finger
// lifts. Only a touch start may claim a slot; with all ten taken the result is -1, and that
// finger's later events find no slot either.
int WebWindow::fingerSlot(long id, bool create) {
    for (int i = 0; i < kMaxFingers; ++i)
        if (fingerUsed_[i] && fingers_[i] == id) return i;
    if (!create) return -1;
    for (int i = 0; i < kMaxFingers; ++i)
        if (!fingerUsed_[i]) {
            fingerUsed_[i] = true;
            fingers_[i] = id;
            return i;
        }
    return -1;
}

void WebWindow::onMouse(int type, float x, float y, int button) {
    EventDispatcher* d = dispatcher();
    // Only the main button counts; move events report button 0 as well, so they pass this test.
    if (!d || ignoreInput_ || button != 0) return;
    const Vec2 p = canvasToDesign(x, y);
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        mouseDown_ = true;
        d->handleTouchBegin(0, p);
    } else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        // Movement without a press is hovering, which touch listeners must not see.
        if (mouseDown_) d->handleTouchMove(0, p);
    } else if (type == EMSCRIPTEN_EVENT_MOUSEUP && mouseDown_) {
        mouseDown_ = false;
        d->handleTouchEnd(0, p);
    }
}

void WebWindow::onTouch(int type, int count, const long* ids, const float* xs, const float* ys) {
    EventDispatcher* d = dispatcher();
    if (!d || ignoreInput_) return;
    for (int i = 0; i < count; ++i) {
        const int slot = fingerSlot(ids[i], type == EMSCRIPTEN_EVENT_TOUCHSTART);
        if (slot < 0) continue;
        const int id = slot + 1;  // touch 0 is the mouse
        const Vec2 p = canvasToDesign(xs[i], ys[i]);
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART: d->handleTouchBegin(id, p); break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE: d->handleTouchMove(id, p); break;
            case EMSCRIPTEN_EVENT_TOUCHCANCEL:
                // The slot is freed for the next finger before the dispatch; id and p are local
                // copies, so the call still names the right touch.
                fingerUsed_[slot] = false;
                d->handleTouchesCancel(1, &id, &p);
                break;
            default:
                fingerUsed_[slot] = false;
                d->handleTouchEnd(id, p);
                break;
        }
    }
}

void WebWindow::onKey(const char* code, bool pressed, bool repeat) {
    // Only repeated presses are dropped; a release always goes on, so that no key stays held.
    if (ignoreInput_ || (pressed && repeat)) return;  // held keys report once
    const KeyCode key = webKeyCode(code);
    if (key == KeyCode::NONE) return;
    if (EventDispatcher* d = dispatcher()) d->dispatchKey(key, pressed);
}

void WebWindow::onVisibility(bool hidden) {
    // Repeated reports of the same state are dropped, so the application gets background and
    // foreground calls strictly in turn.
    if (hidden == hidden_) return;
    hidden_ = hidden;
    Application* app = Application::getInstance();
    if (!app) return;
    if (hidden) app->applicationDidEnterBackground();
    else app->applicationWillEnterForeground();
}

}  // namespace eng
