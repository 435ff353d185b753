#pragma once
// The application object: sets the display up once at launch, shows the intro
// and reacts to the app going to and coming back from the background.
#include "app/Application.h"

class AppDelegate : public eng::Application {
public:
    AppDelegate() = default;
    ~AppDelegate() override = default;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    /// Stops the frame loop and tells the game it is paused.
    void applicationDidEnterBackground() override;
    /// Restarts the frame loop; a paused run stays behind its pause screen.
    void applicationWillEnterForeground() override;
};
