/*
 * Launch sets up the display and first scene before starting the rating and ad managers. Later
 * background and foreground calls reach the same director singleton, and only the background one
 * sends an event.
 */
#include "app/AppDelegate.h"

#include "app/Director.h"
#include "app/IntroScene.h"
#include "base/Log.h"
#include "events/BaseEvent.h"
#include "platform/AdsManager.h"
#include "platform/RatingManager.h"

void AppDelegate::initGLContextAttrs() {
    eng::GLContextAttrs attrs;  // 8-bit RGBA, 24-bit depth, 8-bit stencil
    attrs.redBits = attrs.greenBits = attrs.blueBits = attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    eng::GLView::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
    eng::Director* director = eng::Director::getInstance();
    if (!director->getOpenGLView()) {
        // Hosts normally install their view first; a bare launch still gets one.
        director->setOpenGLView(eng::NullGLView::create("My Game"));
    }
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60.0);
    // The width stays 1280 units and the height follows the window's shape: a 16:9 window shows
    // 1280 by 720.
    director->setDesignResolutionSize(1280.f, 800.f, eng::ResolutionPolicy::FIXED_WIDTH);
    director->runWithScene(IntroScene::createScene());
    RatingManager::getInstance()->init();
    AdsManager::getInstance()->init();
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    eng::Director::getInstance()->stopAnimation();
    // Game opens its pause screen for this only while a run is playing; title and game over ignore
    // it.
    BaseEvent pause(BaseEvent::PAUSE);
    pause.dispatch();
}

void AppDelegate::applicationWillEnterForeground() { eng::Director::getInstance()->startAnimation(); }
