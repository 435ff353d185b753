// The ads bridge's start, apart from the rest of AdsManager so that the bridge
// itself builds without the engine's director (the JNI library of the tests).
#include "app/Director.h"
#include "base/Scheduler.h"
#include "platform/AdsManager.h"

void AdsManager::init() {
    if (backend_) backend_->init();
    // Every frame, on the game thread: the back-end's frame and the completions
    // that arrived since the last one.
    eng::Director::getInstance()->getScheduler()->schedule(
        [](float dt) { AdsManager::getInstance()->update(dt); }, this, 0.f, FRAME_KEY);
}
