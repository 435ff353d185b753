#pragma once
// The director runs the frame loop and owns the per-frame services: the
// scheduler, the action manager, the event dispatcher, the renderer and its
// back-end (the null back-end until a host installs another).
//
// One frame, `mainLoop(dt)`: switch to a scene asked for by run/replaceScene;
// then, while animating, scheduled node updates, actions, drawing of the
// running scene (Renderer::beginFrame .. endFrame, then GLView::swapBuffers
// when a view is set); finally the autorelease pool is drained.
//
// Resolution: the design resolution (1280 × 800 by default) is fitted to the
// frame (window pixels) by the resolution policy. With FIXED_WIDTH the visible
// size is (designWidth, designWidth × frameHeight / frameWidth) and the
// visible origin is (0, 0).
#include <cstdint>

#include "app/GLView.h"
#include "base/Types.h"
#include "renderer/Renderer.h"

namespace eng {

class ActionManager;
class EventDispatcher;
class NullRenderBackend;
class Scene;
class Scheduler;
class TextureCache;

class Director {
public:
    static Director* getInstance();

    // --- scenes ----------------------------------------------------------------------
    /// The first scene (same as replaceScene when one is already running).
    void runWithScene(Scene* scene);
    /// The scene becomes the running one at the start of the next frame; the old one exits.
    void replaceScene(Scene* scene);
    /// Through a fade to black of `fadeSeconds` (a TransitionFade).
    void replaceScene(Scene* scene, float fadeSeconds);
    Scene* getRunningScene() const { return runningScene_; }
    /// True while a scene change is waiting for the next frame.
    bool hasPendingScene() const { return nextScene_ != nullptr; }

    // --- frame loop --------------------------------------------------------------------
    void mainLoop(float dt);
    /// No updates, actions or drawing until startAnimation (the pool is still drained).
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimationRunning() const { return animating_; }
    /// Seconds per frame the host aims for (1/60 by default).
    void setAnimationInterval(double seconds) { animationInterval_ = seconds > 0 ? seconds : 1.0 / 60.0; }
    double getAnimationInterval() const { return animationInterval_; }
    /// The frame-statistics overlay switch (drawn by a back-end that can).
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }
    /// Frames per second measured from recent frame deltas (smoothed).
    float getFrameRate() const { return frameRate_; }
    /// The dt of the current (or last) frame, seconds.
    float getDeltaTime() const { return deltaTime_; }
    unsigned getTotalFrames() const { return totalFrames_; }
    /// Sum of the dts of animated frames, seconds.
    double getTotalTime() const { return totalTime_; }

    // --- resolution ----------------------------------------------------------------------
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    /// Window size in pixels; hosts call it at start and on every resize.
    void setFrameSize(float width, float height);
    Size getFrameSize() const { return frameSize_; }
    /// Design units shown on screen.
    Size getVisibleSize() const { return visibleSize_; }
    Vec2 getVisibleOrigin() const { return Vec2(0.f, 0.f); }
    Size getWinSize() const { return visibleSize_; }
    /// Design units per pixel along x and y.
    Vec2 getDesignPerPixel() const;
    /// A window pixel (origin top-left, y down) as a design point (origin lower-left, y up).
    Vec2 convertFramePointToDesign(const Vec2& pixel) const;

    // --- services --------------------------------------------------------------------------
    Renderer* getRenderer() { return &renderer_; }
    /// Installs a back-end (not owned); null restores the null back-end. A back-end that
    /// wants texture pixels gets every already-cached image file uploaded at once.
    void setRenderBackend(RenderBackend* backend);
    RenderBackend* getRenderBackend() const { return renderer_.getBackend(); }
    NullRenderBackend* getNullRenderBackend() const { return nullBackend_; }
    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_; }
    TextureCache* getTextureCache() const;
    /// The view (retained); setting one takes its frame size.
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return view_; }
    const FrameStats& getLastFrameStats() const { return renderer_.getLastFrameStats(); }

    /// Back to the state after start-up, for tests: the running and pending scenes exit and
    /// are released, every action, scheduled update and listener is dropped, counters are
    /// zeroed, the pool is drained, design resolution 1280 × 800 fixed-width on an 1280 × 800
    /// frame. The back-end and the view are kept.
    void reset();

private:
    Director();
    void setNextScene();
    void updateVisibleSize();
    void drawScene();
    friend class TransitionScene;
    /// Called by a finished transition: `scene` (already running) becomes the running scene.
    void finishTransition(Scene* scene);

    Scene* runningScene_ = nullptr;  // retained
    Scene* nextScene_ = nullptr;     // retained
    bool animating_ = true;
    bool displayStats_ = false;
    double animationInterval_ = 1.0 / 60.0;
    float frameRate_ = 0.f;
    float deltaTime_ = 0.f;
    unsigned totalFrames_ = 0;
    double totalTime_ = 0.0;

    Size designSize_{1280.f, 800.f};
    ResolutionPolicy policy_ = ResolutionPolicy::FIXED_WIDTH;
    Size frameSize_{1280.f, 800.f};
    Size visibleSize_{1280.f, 800.f};

    NullRenderBackend* nullBackend_;
    Renderer renderer_;
    Scheduler* scheduler_;
    ActionManager* actionManager_;
    EventDispatcher* eventDispatcher_;
    GLView* view_ = nullptr;
};

}  // namespace eng
