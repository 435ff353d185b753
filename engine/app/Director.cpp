/*
 * Drives the frame loop and switches scenes between frames. A scene request only parks a retained
 * scene in nextScene_, and mainLoop makes the switch before that frame's updates, so replaceScene
 * can be called from inside a scene's own callbacks. The running and pending pointers each own a
 * reference, which moves with the scene from one to the other. The visible size is derived from
 * the design size, the frame size and the policy, so changing one of these must be followed by
 * updateVisibleSize.
 */
#include "app/Director.h"

#include "2d/Scene.h"
#include "2d/Transition.h"
#include "actions/ActionManager.h"
#include "base/Log.h"
#include "base/Scheduler.h"
#include "input/EventDispatcher.h"
#include "null/NullRenderBackend.h"
#include "renderer/TextureCache.h"

namespace eng {

Director* Director::getInstance() {
    // Never destroyed: nodes released while the process exits still reach it.
    static Director* director = new Director();
    return director;
}

// renderer_ can take nullBackend_ here because nullBackend_ is declared before it in the class,
// and members are initialised in declaration order.
Director::Director()
    : nullBackend_(new NullRenderBackend()),
      renderer_(nullBackend_),
      scheduler_(new Scheduler()),
      actionManager_(new ActionManager()),
      eventDispatcher_(new EventDispatcher()) {
    updateVisibleSize();
}

TextureCache* Director::getTextureCache() const { return TextureCache::getInstance(); }

// --- scenes -------------------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (runningScene_ || nextScene_) {
        logWarning("Director::runWithScene: a scene is already running; replacing it");
    }
    replaceScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        logWarning("Director::replaceScene: null scene ignored");
        return;
    }
    // Asking again for the pending scene must not take a second reference, as only one is handed
    // on. A different pending scene is released below without ever having been entered.
    if (scene == nextScene_) return;
    scene->retain();
    safeRelease(nextScene_);
    nextScene_ = scene;
}

void Director::replaceScene(Scene* scene, float fadeSeconds) {
    if (!scene) {
        logWarning("Director::replaceScene: null scene ignored");
        return;
    }
    // Without a running scene there is nothing to fade from, so the change is made directly.
    if (!runningScene_ || fadeSeconds <= 0.f) {
        replaceScene(scene);
        return;
    }
    TransitionFade* fade = TransitionFade::create(fadeSeconds, scene);
    replaceScene(fade ? static_cast<Scene*>(fade) : scene);
}

// Needs a pending scene: next is used without a null check, and mainLoop tests for it first.
void Director::setNextScene() {
    Scene* next = nextScene_;
    // Cleared before the callbacks below, so that a replaceScene made from onExit or onEnter is
    // kept for the next frame.
    nextScene_ = nullptr;
    Scene* old = runningScene_;
    const bool toTransition = dynamic_cast<TransitionScene*>(next) != nullptr;

    // A transition takes the outgoing scene over (it reads the running scene in its
    // onEnter) and lets it exit when it ends; any other change exits it now.
    if (old && !toTransition) {
        if (old->isRunning()) old->onExit();
        old->cleanup();
    }
    if (toTransition) next->onEnter();
    runningScene_ = next;  // the reference taken by replaceScene
    if (old) old->release();
    if (!toTransition) {
        if (!next->isRunning()) next->onEnter();
        next->onEnterTransitionDidFinish();
    }
}

// The scene did not come through replaceScene, so it is retained here. It becomes the running
// scene before the transition exits, so code called from the transition's onExit already sees the
// new one.
void Director::finishTransition(Scene* scene) {
    Scene* transition = runningScene_;
    scene->retain();
    runningScene_ = scene;
    if (transition) {
        if (transition->isRunning()) transition->onExit();
        // Released at the end of the frame: this runs inside the transition's own update.
        transition->autorelease();
    }
}

// --- frame loop ----------------------------------------------------------------------------------

void Director::mainLoop(float dt) {
    // Done outside the animating_ test, so a requested scene is entered even while animation is
    // stopped.
    if (nextScene_) setNextScene();
    if (animating_) {
        if (dt < 0.f) dt = 0.f;
        deltaTime_ = dt;
        totalTime_ += dt;
        if (dt > 0.f) {
            // Smoothed over about half a second at 60 fps.
            float fps = 1.f / dt;
            // The first sample is taken whole. After that, one frame of 1/30 s at a steady 60
            // gives 60 * 0.97 + 30 * 0.03 = 59.1. A dt of 0 skips this, which avoids dividing by
            // zero, but still counts as a frame.
            frameRate_ = frameRate_ <= 0.f ? fps : frameRate_ * 0.97f + fps * 0.03f;
        }
        scheduler_->update(dt);
        actionManager_->update(dt);
        drawScene();
        ++totalFrames_;
    }
    AutoreleasePool::getInstance().drain();
}

void Director::drawScene() {
    // The frame is begun, ended and presented even without a running scene.
    renderer_.beginFrame(visibleSize_);
    if (runningScene_) runningScene_->visit(renderer_, AffineTransform::identity(), 255, Color3B::white());
    renderer_.endFrame();
    if (view_) view_->swapBuffers();
}

// --- resolution -------------------------------------------------------------------------------------

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0.f || height <= 0.f) {
        logWarning("Director: design resolution %gx%g refused", width, height);
        return;
    }
    designSize_ = Size(width, height);
    policy_ = policy;
    updateVisibleSize();
}

void Director::setFrameSize(float width, float height) {
    if (width <= 0.f || height <= 0.f) {
        // A minimised window reports 0: keep the last usable size.
        return;
    }
    frameSize_ = Size(width, height);
    updateVisibleSize();
}

// Divides by the frame's sides, which setFrameSize and reset keep above zero. For a 1280 x 800
// design on a 1920 x 1080 frame, FIXED_WIDTH gives a height of 1280 * 1080 / 1920 = 720, and
// FIXED_HEIGHT gives a width of 800 * 1920 / 1080, about 1422.
void Director::updateVisibleSize() {
    switch (policy_) {
        case ResolutionPolicy::FIXED_WIDTH:
            visibleSize_ = Size(designSize_.width, designSize_.width * frameSize_.height / frameSize_.width);
            break;
        case ResolutionPolicy::FIXED_HEIGHT:
            visibleSize_ = Size(designSize_.height * frameSize_.width / frameSize_.height, designSize_.height);
            break;
        case ResolutionPolicy::EXACT_FIT:
            visibleSize_ = designSize_;
            break;
    }
}

Vec2 Director::getDesignPerPixel() const {
    return Vec2(visibleSize_.width / frameSize_.width, visibleSize_.height / frameSize_.height);
}

Vec2 Director::convertFramePointToDesign(const Vec2& pixel) const {
    Vec2 k = getDesignPerPixel();
    // With 1280 x 720 visible on a 1920 x 1080 frame, pixel (960, 270) becomes x = 960 * 2/3 = 640
    // and y = (1080 - 270) * 2/3 = 540.
    return Vec2(pixel.x * k.x, (frameSize_.height - pixel.y) * k.y);
}

// --- services ------------------------------------------------------------------------------------------

void Director::setRenderBackend(RenderBackend* backend) {
    RenderBackend* b = backend ? backend : nullBackend_;
    // Installing the current back-end again returns here, which avoids uploading every texture a
    // second time.
    if (b == renderer_.getBackend()) return;
    renderer_.setBackend(b);
    // Textures loaded before a GPU back-end arrived know only their sizes: upload them now.
    if (b->wantsTexturePixels()) TextureCache::getInstance()->reloadAllTextures(b);
}

void Director::setOpenGLView(GLView* view) {
    if (view == view_) return;
    if (view) view->retain();
    safeRelease(view_);
    view_ = view;
    // Goes through setFrameSize, so a view that reports a zero size leaves the last usable one in
    // place.
    if (view_) setFrameSize(view_->getFrameSize().width, view_->getFrameSize().height);
}

void Director::reset() {
    if (nextScene_) safeRelease(nextScene_);
    if (runningScene_) {
        Scene* s = runningScene_;
        // Cleared before the callbacks, so getRunningScene returns null while the scene exits.
        runningScene_ = nullptr;
        if (s->isRunning()) s->onExit();
        s->cleanup();
        s->release();
    }
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    eventDispatcher_->cancelAllTouches();
    eventDispatcher_->removeAllEventListeners();
    // Drained after the scene, actions and listeners are dropped, so objects autoreleased during
    // that teardown are let go now instead of at the end of the next frame.
    AutoreleasePool::getInstance().drain();
    animating_ = true;
    displayStats_ = false;
    animationInterval_ = 1.0 / 60.0;
    frameRate_ = 0.f;
    deltaTime_ = 0.f;
    totalFrames_ = 0;
    totalTime_ = 0.0;
    designSize_ = Size(1280.f, 800.f);
    policy_ = ResolutionPolicy::FIXED_WIDTH;
    frameSize_ = view_ ? view_->getFrameSize() : Size(1280.f, 800.f);
    // A view may report a zero size, which updateVisibleSize would divide by.
    if (frameSize_.width <= 0.f || frameSize_.height <= 0.f) frameSize_ = Size(1280.f, 800.f);
    updateVisibleSize();
}

}  // namespace eng
