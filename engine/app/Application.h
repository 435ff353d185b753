#pragma once
// The application object the host drives: the game derives from it and the
// host calls the hooks (launch once, then background / foreground as the app
// loses and regains focus). Exactly one exists; getInstance returns it.
#include "app/GLView.h"

namespace eng {

class Application {
public:
    Application();
    virtual ~Application();
    /// The application created last; null before one exists.
    static Application* getInstance();

    /// Set-up after the host has made the engine ready; false aborts the start.
    virtual bool applicationDidFinishLaunching() = 0;
    /// The app went to the background (no more frames until it comes back).
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    /// Called before the graphics context is made; set GLView::setGLContextAttrs here.
    virtual void initGLContextAttrs() {}

private:
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
};

}  // namespace eng
